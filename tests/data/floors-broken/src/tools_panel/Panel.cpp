#include "canvas/Cell.h"
#include "preferences/Page.h"
