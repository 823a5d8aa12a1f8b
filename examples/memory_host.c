/* A host that takes its symbols without a file: the bytes of a PNG file in memory, as a web
 * service sends them, and a 1-bit bitmap read row by row, as a label printer's driver wants it.
 *
 *   memory_host label.png label.pbm
 *
 * writes the PNG bytes (an EAN-13) and the bitmap (a Code 128) as a portable bitmap file.
 * Build: cc -std=c99 -o memory_host memory_host.c $(pkg-config --cflags --libs korvexa)
 */
#include <korvexa.h>
#include <korvexa_platform.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static LOGFONTA text_font(void)
{
    LOGFONTA font;
    memset(&font, 0, sizeof font);
    font.lfHeight = 10; /* points */
    strcpy(font.lfFaceName, "Arial");
    return font;
}

static int failed(const char *what, BarParams *p)
{
    char message[32]; /* ErrorMess writes at most 26 bytes */
    ErrorMess(&p->errcode, message);
    fprintf(stderr, "memory_host: %s: %s\n", what, message);
    return 1;
}

/* An EAN-13 as the bytes of a PNG file at 300 dpi, written to `file`. */
static int png_into_memory(const char *file)
{
    BarParams p;
    LOGFONTA font = text_font();
    RECT rect = {0, 0, 3900, 2700}; /* 0.01 mm: the nominal size */
    void *png = NULL;
    size_t size = 0;
    FILE *out;

    BarInit(&p);
    p.code = 0;   /* EAN-13 */
    p.achk = 1;   /* the library adds the check digit */
    strcpy(p.data, "590123412345");
    SetDpi(300, 300);
    if (!KvxBarCodeToMemory(NULL, &rect, &font, &p, "png", &png, &size))
        return failed("PNG", &p);
    out = fopen(file, "wb");
    if (out == NULL) {
        perror(file);
        KvxFreeMemory(png);
        return 1;
    }
    /* A file that was not written whole is not left behind. */
    if (fwrite(png, 1, size, out) != size) {
        perror(file);
        fclose(out);
        remove(file);
        KvxFreeMemory(png);
        return 1;
    }
    if (fclose(out) != 0) {
        perror(file);
        remove(file);
        KvxFreeMemory(png);
        return 1;
    }
    printf("%s: a PNG file of %zu bytes, %s, %.2f x %.2f mm\n", file, size, p.text, p.width / 100.0,
           p.height / 100.0);
    KvxFreeMemory(png);
    return 0;
}

/* A Code 128 as a monochrome bitmap at 300 dpi, written to `file` as a portable bitmap (PBM). */
static int bitmap_rows(const char *file)
{
    BarParams p;
    LOGFONTA font = text_font();
    RECT rect = {0, 0, 5000, 1500};
    HBITMAP bitmap = NULL;
    BITMAP shape;
    unsigned char *bits;
    long size, x, y;
    FILE *out;
    int bad;

    BarInit(&p);
    p.code = 9; /* Code 128 */
    strcpy(p.data, "KORVEXA 128");
    SetDpi(300, 300);
    if (BarCodeb(NULL, &rect, &font, &p, &bitmap, NULL) == NULL)
        return failed("bitmap", &p);
    /* Rows from the top, each bmWidthBytes long (padded to 16 bits); a bit 0 is black. */
    KvxGetObjectA(bitmap, sizeof shape, &shape);
    size = (long)shape.bmWidthBytes * shape.bmHeight;
    bits = malloc((size_t)size);
    if (bits == NULL || KvxGetBitmapBits(bitmap, size, bits) != size) {
        fprintf(stderr, "memory_host: the bitmap's bits cannot be read\n");
        free(bits);
        KvxDeleteObject(bitmap);
        return 1;
    }
    KvxDeleteObject(bitmap);

    out = fopen(file, "wb");
    if (out == NULL) {
        perror(file);
        free(bits);
        return 1;
    }
    /* A PBM row holds (width + 7) / 8 bytes, most significant bit first, and 1 is black. */
    fprintf(out, "P4\n%ld %ld\n", (long)shape.bmWidth, (long)shape.bmHeight);
    for (y = 0; y < shape.bmHeight; ++y)
        for (x = 0; x < (shape.bmWidth + 7) / 8; ++x)
            fputc(~bits[y * shape.bmWidthBytes + x] & 0xFF, out);
    free(bits);
    bad = ferror(out);
    if (fclose(out) != 0 || bad) {
        perror(file);
        remove(file); /* not left half-written */
        return 1;
    }
    printf("%s: a bitmap of %ld x %ld pixels, %d bytes a row, %s\n", file, (long)shape.bmWidth,
           (long)shape.bmHeight, (int)shape.bmWidthBytes, p.text);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: memory_host FILE.png FILE.pbm\n");
        return 2;
    }
    if (png_into_memory(argv[1]) != 0 || bitmap_rows(argv[2]) != 0)
        return 1;
    /* Every handle the calls gave was released. */
    if (KvxLiveObjects() != 0) {
        fprintf(stderr, "memory_host: %d handles left alive\n", KvxLiveObjects());
        return 1;
    }
    return 0;
}
