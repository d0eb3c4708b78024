#pragma once
#include "document/Row.h"
#include "canvas/Cell.h"
