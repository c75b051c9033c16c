// The print module's one entry, which the program looks up by name once it has loaded the
// module (services/QtPrinter.cpp).
#include "QtPrintBackend.h"

extern "C" __attribute__((visibility("default"))) velmora::PrintBackend*
velmora_make_print_backend(const velmora::PrintHooks* hooks)
{
    return new velmora::QtPrintBackend(*hooks); // owned by the caller from here
}
