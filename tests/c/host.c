/* A plain C host: defaults, a catalogue query and a message, through the installed library. */
#include <korvexa.h>
#include <korvexa_platform.h>
#include <stdio.h>
#include <string.h>

int main(void)
{
    BarParams p;
    char message[32];
    int32_t err = KVX_ERR_CHAR;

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
    printf("host ok: %s, %d x %d\n", p.name, (int)p.width, (int)p.height);
    return 0;
}
