/*
 * Stores one process-wide host pointer, null until set and never deleted here.
 */
#include "custom_pages/CustomPagesHost.h"

namespace {
CustomPagesHost *g_host = nullptr;
}

CustomPagesHost *customPagesHost()
{
    return g_host;
}

void setCustomPagesHost(CustomPagesHost *host)
{
    g_host = host;
}
