/*
 * Defines the list templates' debug flags and their per-thread look counter.
 */
#include "memarr.h"

int memarr_debug_flags = memarr_check_removal;

constinit thread_local long long list_element_looks = 0;
