#include "params/params.h"

#include <cstdlib>
#include <cstring>

namespace kvx {

void ApplyDefaults(BarParams* p) {
    p->code = std::atoi("8");  // the same text the stored settings use as their default code
    p->shtext = 1;
    p->achk = 0;
    p->orien = 0;
    p->schk = 1;
    p->nompc = 0;
    p->reduc = 0;
    p->brdr = 0;
    p->fcolour = 0x000000;
    p->bcolour = 0xFFFFFF;
    p->errcode = 0;
    std::memset(p->data, 0, sizeof p->data);
    std::strcpy(p->data, "12345");
    p->flags = 0;
    p->tshift = 0;
    std::memset(p->text, 0, sizeof p->text);
    std::strcpy(p->text, "12345");
    p->bsize = 0;
    p->units = 0;
    p->xmils = 0;
    p->reserved = 0;
    p->msize = 0;
    p->ratio = 0;
    p->cspace = 0;
    p->just = 0;
}

void StoreName(BarParams* p, const char* name) {
    // Six catalogue names are longer than 15 characters: they are cut so that shtext stays intact.
    std::memset(p->name, 0, sizeof p->name);
    std::strncpy(p->name, name, sizeof p->name - 1);
}

}  // namespace kvx
