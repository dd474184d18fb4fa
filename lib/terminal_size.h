#pragma once

// The window size of the terminal on standard error; 80 columns and -1 rows
// when standard error is no terminal.
void terminal_size(int* columns, int* rows);
