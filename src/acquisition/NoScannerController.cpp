#include "acquisition/NoScannerController.h"
