#pragma once

#include <string>

#include "framework/progress.h"
#include "lists/list_file.h"
#include "lists/number_list.h"
#include "rules/carrier_rules.h"

// The cleaning operations on one list that need more than the list itself. Each leaves the list's
// counts in step with its entries; the caller refreshes the view.

// Puts the entries into a random order with the C runtime's generator, which the program never seeds:
// the same lists shuffled in the same order of operations come out the same in every run.
void ShuffleList(NumberList& list, Progress& progress);

// Removes one copy of each line of a list file from the list (a line that matches nothing is ignored)
// and rebuilds the list sorted. The list is unchanged unless the whole file was read (and when an
// allocation fails).
Status FilterListAgainstFile(NumberList& list, const std::string& path, Progress& progress);

// Removes the entries that are not mobile numbers by `rules`, keeping the order of the rest.
void RemoveNonMobileEntries(NumberList& list, const CarrierRules& rules, Progress& progress);

// The entries as clipboard text: each followed by CR LF, the last one too.
std::string ListAsText(const NumberList& list, Progress& progress);
