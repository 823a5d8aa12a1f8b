/* The contract between the library and its dialog view module (libkorvexa-gtk.so), which the
 * library opens with dlopen only when a dialog is to be shown. Plain C, so that the module and
 * the library need nothing of each other's insides. Texts are Windows-1252. */
#ifndef KVX_VIEW_MODULE_ABI_H
#define KVX_VIEW_MODULE_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KVX_VIEW_ABI_VERSION 1
#define KVX_VIEW_NOT_SHOWN INT32_MIN

/* Control kinds and styles, as the library's dialog model numbers them. */
enum {
    KVX_VIEW_STATIC, KVX_VIEW_GROUP, KVX_VIEW_EDIT, KVX_VIEW_BUTTON, KVX_VIEW_DEFAULT_BUTTON,
    KVX_VIEW_CHECK_BOX, KVX_VIEW_THREE_STATE, KVX_VIEW_COMBO_BOX, KVX_VIEW_SWATCH
};
#define KVX_VIEW_HIDDEN 1u
#define KVX_VIEW_SORTED 2u
#define KVX_VIEW_DIGITS_ONLY 4u
#define KVX_VIEW_RIGHT_ALIGN 8u

typedef struct KvxViewControl {
    int32_t id; /* -1 for static texts */
    int32_t kind;
    int32_t x, y, cx, cy; /* dialog units */
    uint32_t style;
    const char *text;
} KvxViewControl;

typedef struct KvxViewTemplate {
    int32_t resource;
    const char *title;
    int32_t cx, cy;
    int32_t count;
    const KvxViewControl *controls;
} KvxViewTemplate;

/* The dialog model, as the library hands it to the view. The strings it returns stay valid
 * until the next call into the model. */
typedef struct KvxViewModel {
    void *self;
    uint64_t (*revision)(void *self);
    const char *(*text)(void *self, int32_t id);
    int32_t (*check)(void *self, int32_t id);
    int32_t (*enabled)(void *self, int32_t id);
    int32_t (*item_count)(void *self, int32_t id);
    const char *(*item)(void *self, int32_t id, int32_t index);
    int32_t (*selection)(void *self, int32_t id);
    uint32_t (*swatch_colour)(void *self, int32_t id); /* 0x00BBGGRR */
    int32_t (*focus)(void *self);
    int32_t (*ended)(void *self, int32_t *result);
    void (*type)(void *self, int32_t id, const char *text);
    void (*set_edit_selection)(void *self, int32_t id, int32_t start, int32_t end);
    void (*select)(void *self, int32_t id, int32_t index);
    void (*click)(void *self, int32_t id);
    void (*close)(void *self);
} KvxViewModel;

/* The font chooser's record (a LOGFONT's part the choosers use). */
typedef struct KvxViewFont {
    char face[32];
    int32_t height; /* in: cell height in pixels at logpixelsy; out: minus the character height */
    int32_t weight;
    int32_t italic;
    int32_t logpixelsy;
} KvxViewFont;

/* Called once a dialog or chooser of the module is on the screen: tests drive its widgets from
 * here. kind: "dialog" (with the resource number), "font" or "colour". */
typedef void (*KvxViewTestHook)(void *window, const char *kind, int32_t resource, void *user);

typedef struct KvxViewModule {
    uint32_t version;
    int32_t (*open)(void); /* 1 when a display can be used */
    int32_t (*run)(const KvxViewTemplate *dialog, const KvxViewModel *model);
    int32_t (*choose_font)(KvxViewFont *font);                           /* 1 on OK */
    int32_t (*choose_colour)(uint32_t *colour, uint32_t custom[16]);       /* 1 on OK */
    void (*set_test_hook)(KvxViewTestHook hook, void *user);
} KvxViewModule;

/* The module's one exported symbol. */
typedef const KvxViewModule *(*KvxViewModuleEntry)(void);
#define KVX_VIEW_MODULE_ENTRY "kvx_view_module"

#ifdef __cplusplus
}
#endif

#endif /* KVX_VIEW_MODULE_ABI_H */
