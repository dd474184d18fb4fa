#include "memarr.h"

int memarr_debug_flags = memarr_check_removal;
