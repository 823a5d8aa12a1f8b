/* A plain C host through the installed library: defaults, a catalogue query, a message, a
 * metafile released again, and a PNG file. */
#include <korvexa.h>
#include <korvexa_platform.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    BarParams p;
    char message[32];
    int32_t err = KVX_ERR_CHAR;
    LOGFONTA font;
    RECT rect = {0, 0, 4000, 1500};
    HMETAFILE metafile = NULL;
    unsigned char signature[8] = {0};
    FILE *png;

    if (BarInit(&p) != 0 || p.code != 8 || strcmp(p.data, "12345") != 0) {
        fprintf(stderr, "BarInit defaults wrong\n");
        return 1;
    }
    if (BarInfo(NULL, 0, &p) != 0 || strcmp(p.name, "EAN-13") != 0 || p.width != 3900 || p.height != 2700) {
        fprintf(stderr, "BarInfo EAN-13 wrong: %s %d %d\n", p.name, (int)p.width, (int)p.height);
        return 1;
    }
    if (BarInfo(NULL, 72, &p) != -2) {
        fprintf(stderr, "BarInfo 72 accepted\n");
        return 1;
    }
    ErrorMess(&err, message);
    if (strcmp(message, "Illegal character in data") != 0) {
        fprintf(stderr, "ErrorMess: %s\n", message);
        return 1;
    }
    if (argc < 2)
        return 0;

    BarInit(&p);
    p.achk = 1;
    strcpy(p.data, "KORVEXA");
    memset(&font, 0, sizeof font);
    font.lfHeight = 10;
    strcpy(font.lfFaceName, "Arial");
    if (BarCodem(NULL, &rect, &font, &p, &metafile, NULL) != &metafile || metafile == NULL || p.errcode != 0) {
        fprintf(stderr, "BarCodem failed: %d\n", (int)p.errcode);
        return 1;
    }
    KvxDeleteMetaFile(metafile);
    if (KvxLiveObjects() != 0) {
        fprintf(stderr, "%d handles left alive\n", KvxLiveObjects());
        return 1;
    }
    if (BarCodef(NULL, &rect, &font, &p, argv[1]) != 1) {
        fprintf(stderr, "BarCodef failed: %d\n", (int)p.errcode);
        return 1;
    }
    png = fopen(argv[1], "rb");
    if (png == NULL || fread(signature, 1, 8, png) != 8 || memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0) {
        fprintf(stderr, "%s is no PNG file\n", argv[1]);
        return 1;
    }
    fclose(png);
    printf("host ok: %s drawn %d x %d into %s\n", p.text, (int)p.width, (int)p.height, argv[1]);
    return 0;
}
