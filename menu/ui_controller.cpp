#include "menu/ui_controller.h"
