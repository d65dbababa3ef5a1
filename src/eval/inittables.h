// The tables of the board and of the evaluation, filled once at start-up
// before the first position is set up.
#pragma once

// The board's tables first, as the evaluation's are built from them; also
// starts the calling thread's board. Built once however often it is called:
// a program that starts the command loop again (a test harness) need not
// rebuild them.
void InitTables();
