/* A GTK 3 program that shows two symbols on its window and prints them.
 *
 * The window draws through a device context over its cairo context (KvxCreateCairoDC) at the
 * screen's resolution, with BarCodeh3, so that every module is a whole number of screen pixels.
 * Printing draws through the print context's cairo context at the printer's resolution, with
 * BarCodeh2, at the symbols' physical size.
 *
 *   gtk_labels                        the window, with a Print button
 *   gtk_labels --export-pdf FILE      prints to a PDF file, with no dialog
 *   gtk_labels --snapshot FILE.png    shows the window, saves what it shows, and quits
 *
 * Build: cc -o gtk_labels gtk_labels.c $(pkg-config --cflags --libs gtk+-3.0 korvexa)
 */
#define KVX_NO_WINDOWS_TYPES /* X11's headers have a BOOL and a BYTE of their own */
#include <gtk/gtk.h>
#include <korvexa.h>
#include <korvexa_platform.h>
#include <string.h>

struct label {
    int32_t code;
    const char *data;
    KvxRECT place; /* on the page and on the window, in 0.01 mm from the top left corner */
};

static const struct label labels[] = {
    {0, "590123412345", {1000, 1000, 1000 + 7458, 1000 + 5180}}, /* EAN-13 at 191 % of its nominal size */
    {9, "KORVEXA 128", {1000, 7000, 1000 + 8000, 7000 + 2500}},  /* Code 128 */
};
enum { kLabelCount = sizeof labels / sizeof labels[0] };
static const int kWindowMm = 100;

/* The parameter block of a label; the check digit is the library's. */
static BarParams label_block(const struct label *label)
{
    BarParams p;
    BarInit(&p);
    p.code = label->code;
    p.achk = label->code == 0;
    strcpy(p.data, label->data);
    return p;
}

static KvxLOGFONTA text_font(void)
{
    KvxLOGFONTA font;
    memset(&font, 0, sizeof font);
    font.lfHeight = 10; /* points */
    font.lfWeight = KVX_FW_NORMAL;
    strcpy(font.lfFaceName, "Arial");
    return font;
}

static void report(const BarParams *p)
{
    char message[32];
    int32_t code = p->errcode;
    ErrorMess(&code, message);
    g_printerr("gtk_labels: %s: %s\n", p->data, message);
}

/* The window: each module a whole number of pixels at the screen's resolution. */
static gboolean draw_window(GtkWidget *area, cairo_t *cr, gpointer unused)
{
    double resolution = gdk_screen_get_resolution(gtk_widget_get_screen(area));
    int dpi = resolution > 0 ? (int)(resolution + 0.5) : 96;
    KvxLOGFONTA font = text_font();
    KvxHDC dc;
    int i;
    (void)unused;

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    /* The context's device units are cairo's user units now: the widget's pixels. */
    dc = KvxCreateCairoDC(cr, dpi, dpi);
    if (dc == NULL)
        return FALSE;
    for (i = 0; i < kLabelCount; ++i) {
        BarParams p = label_block(&labels[i]);
        KvxRECT place = labels[i].place;
        BarCodeh3(dc, &place, &font, &p, 1, dpi, dpi);
        if (p.errcode != 0)
            report(&p);
    }
    KvxDeleteDC(dc);
    return FALSE;
}

/* A page: each symbol at its physical size at the printer's resolution. */
static void draw_page(GtkPrintOperation *operation, GtkPrintContext *context, int page, gpointer unused)
{
    cairo_t *cr = gtk_print_context_get_cairo_context(context);
    double dpi_x = gtk_print_context_get_dpi_x(context), dpi_y = gtk_print_context_get_dpi_y(context);
    KvxLOGFONTA font = text_font();
    KvxHDC dc = KvxCreateCairoDC(cr, (int)dpi_x, (int)dpi_y);
    int i;
    (void)operation, (void)page, (void)unused;

    if (dc == NULL)
        return;
    for (i = 0; i < kLabelCount; ++i) {
        BarParams p = label_block(&labels[i]);
        /* The origin in device units, the size in 0.01 mm. */
        KvxPOINT origin = {(int32_t)(labels[i].place.left * dpi_x / 2540), (int32_t)(labels[i].place.top * dpi_y / 2540)};
        KvxSIZE size = {labels[i].place.right - labels[i].place.left, labels[i].place.bottom - labels[i].place.top};
        BarCodeh2(dc, NULL, &origin, &size, &font, &p);
        if (p.errcode != 0)
            report(&p);
    }
    KvxDeleteDC(dc);
}

/* Prints the page: through the print dialog, or exported to a PDF file when pdf is given. */
static gboolean print(GtkWindow *parent, const char *pdf)
{
    GtkPrintOperation *operation = gtk_print_operation_new();
    GError *error = NULL;
    GtkPrintOperationResult result;

    gtk_print_operation_set_n_pages(operation, 1);
    gtk_print_operation_set_use_full_page(operation, TRUE); /* positions from the paper's corner */
    g_signal_connect(operation, "draw-page", G_CALLBACK(draw_page), NULL);
    if (pdf != NULL)
        gtk_print_operation_set_export_filename(operation, pdf);
    result = gtk_print_operation_run(operation,
                                     pdf != NULL ? GTK_PRINT_OPERATION_ACTION_EXPORT
                                                 : GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG,
                                     parent, &error);
    g_object_unref(operation);
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
        g_printerr("gtk_labels: printing failed: %s\n", error->message);
        g_error_free(error);
        return FALSE;
    }
    return TRUE;
}

static void print_clicked(GtkButton *button, gpointer window)
{
    (void)button;
    print(GTK_WINDOW(window), NULL);
}

struct snapshot {
    GtkWidget *area;
    const char *file;
    gboolean saved;
};

static gboolean save_snapshot(gpointer data)
{
    struct snapshot *s = data;
    GdkWindow *window = gtk_widget_get_window(s->area);
    GdkPixbuf *shown = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                  gdk_window_get_height(window));
    GError *error = NULL;
    s->saved = shown != NULL && gdk_pixbuf_save(shown, s->file, "png", &error, NULL);
    if (error != NULL) {
        g_printerr("gtk_labels: %s: %s\n", s->file, error->message);
        g_error_free(error);
    }
    if (shown != NULL)
        g_object_unref(shown);
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

/* Once the window has drawn, saves it a moment later, when its pixels are on the screen. */
static gboolean drawn(GtkWidget *area, cairo_t *cr, gpointer data)
{
    (void)cr;
    g_signal_handlers_disconnect_by_func(area, drawn, data);
    g_timeout_add(300, save_snapshot, data);
    return FALSE;
}

int main(int argc, char **argv)
{
    GtkWidget *window, *box, *area, *button;
    struct snapshot snapshot = {NULL, NULL, FALSE};
    double resolution;
    int side;

    gtk_init(&argc, &argv);
    if (argc == 3 && strcmp(argv[1], "--export-pdf") == 0)
        return print(NULL, argv[2]) ? 0 : 1;
    if (argc == 3 && strcmp(argv[1], "--snapshot") == 0)
        snapshot.file = argv[2];
    else if (argc != 1) {
        g_printerr("usage: gtk_labels [--export-pdf FILE | --snapshot FILE.png]\n");
        return 2;
    }

    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Korvexa labels");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    area = gtk_drawing_area_new();
    resolution = gdk_screen_get_resolution(gdk_screen_get_default());
    side = (int)(kWindowMm / 25.4 * (resolution > 0 ? resolution : 96));
    gtk_widget_set_size_request(area, side, side);
    g_signal_connect(area, "draw", G_CALLBACK(draw_window), NULL);
    button = gtk_button_new_with_label("Print");
    g_signal_connect(button, "clicked", G_CALLBACK(print_clicked), window);
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    if (snapshot.file != NULL) {
        snapshot.area = area;
        g_signal_connect_after(area, "draw", G_CALLBACK(drawn), &snapshot);
    }
    gtk_widget_show_all(window);
    gtk_main();
    return snapshot.file == NULL || snapshot.saved ? 0 : 1;
}
