#pragma once
#include "document/Row.h"
