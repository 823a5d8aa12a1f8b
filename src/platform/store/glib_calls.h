// The GLib functions of the stored settings, called through objects of their names that load
// GLib on first use (platform/kernel/lazy_library.h): only a call that reads or writes the stored
// settings loads it. A function missing here is an undefined symbol of the shared library: add it.
#pragma once

#include <glib.h>

#include "platform/kernel/lazy_library.h"

namespace kvx {

KVX_LAZY(GLib, g_free);
KVX_LAZY(GLib, g_mkdir_with_parents);
KVX_LAZY(GLib, g_path_get_dirname);
KVX_LAZY(GLib, g_utf8_validate);

}  // namespace kvx
