#include "document_window/AppServices.h"

namespace {
AppServices *g_services = nullptr;
}

AppServices *appServices() { return g_services; }

void setAppServices(AppServices *services) { g_services = services; }
