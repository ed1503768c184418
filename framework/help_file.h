#pragma once

#include "framework/dialog.h"

// The program's help: "help.txt" of the program folder (GBK text), shown in a text window of the
// program's own over `owner`. A help file that cannot be read is named in a message box instead.
void ShowHelpFile(Dialog& owner);
