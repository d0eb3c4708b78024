#pragma once
#include "tools_panel/Panel.h"
