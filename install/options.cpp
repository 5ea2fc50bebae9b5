// options.cpp — the option table, the parser of the command-line words and the help listing.
#include "install/options.h"

#include "core/letters.h"
#include "install/messages.h"
#include "install/output.h"

// Turns the words of the command line into results that the rest of the install looks up by
// position. Rows stand in the order of the help listing, but a match is recorded in the row that
// its Slot names: /d matches row 1 and fills Present and Value of row 4, which is
// PagingDirectoryOption. A row's own letter and its results therefore belong to different options
// in most rows. ParseOptions has to run before OptionPresent and OptionValue mean anything.
OptionEntry OptionTable[OptionCount] = {
    {'?', 0, "/?    display help", 0, 1, 0, 0, 0, nullptr},
    {'d', 4, "/d    drive:path for paging file", 0, 0, 0, 0, 0, nullptr},
    {'f', 2, "/f    program name list (required)", 1, 0, 0, 0, 0, nullptr},
    {'h', 7, "/h    alternate hotkey", 0, 0, 0, 0, 0, nullptr},
    {'r', 5, "/r    restore screen after loading tsr", 0, 0, 0, 0, 0, nullptr},
    {'s', 8, "/s    show the status of the resident copy", 0, 0, 0, 1, 0, nullptr},
    {'u', 9, "/u    unload the resident copy", 0, 0, 0, 1, 0, nullptr},
    {'v', 6, "/v    don't change video mode", 0, 0, 0, 0, 0, nullptr},
    {'x', 1, "/x    swap through extended memory (XMS)", 0, 0, 0, 0, 0, nullptr},
    {'z', 3, "", 0, 0, 1, 0, 0, nullptr},
};

const char OptionLeadIns[] = "/";

namespace {

bool IsLeadIn(char character, const char* leadIns) {
    for (const char* lead = leadIns; *lead != '\0'; ++lead) {
        if (*lead == character) {
            return true;
        }
    }
    return false;
}

// The first lead-in character at or after position, or null.
const char* FindLeadIn(const char* position, const char* leadIns) {
    for (; *position != '\0'; ++position) {
        if (IsLeadIn(*position, leadIns)) {
            return position;
        }
    }
    return nullptr;
}

// Gives the row that describes the letter, not the position of its results; the caller still has
// to go through Slot.
int16_t FindLetter(const OptionEntry* table, int16_t entryCount, char letter) {
    for (int16_t k = 0; k < entryCount; ++k) {
        if (table[k].Letter == letter) {
            return k;
        }
    }
    return -1;
}

}  // namespace

int16_t ParseOptions(int16_t argumentCount, char* const* arguments, OptionEntry* table, int16_t entryCount,
                     const char* leadIns) {
    // Value is not cleared, so it counts only where Present is set.
    for (int16_t k = 0; k < entryCount; ++k) {
        table[k].Present = 0;
    }
    int16_t result = OptionsValid;
    // Word 0 is skipped. In the other words, text before the first lead-in is passed over without
    // an error.
    for (int16_t word = 1; word < argumentCount; ++word) {
        const char* lead = FindLeadIn(arguments[word], leadIns);
        while (lead != nullptr) {
            const char* letter = lead + 1;
            int16_t k = (*letter == '\0') ? -1 : FindLetter(table, entryCount, LowerCaseLetter(*letter));
            if (k < 0) {
                // Only the rest of this word is dropped; later words are still parsed, so a /?
                // there still gives OptionHelp.
                result = OptionInvalid;
                break;
            }
            OptionEntry& results = table[table[k].Slot];
            results.Present = 1;
            // The value points into the word and runs to its end, later options included:
            // /db:\tmp/x gives "b:\tmp/x", which BuildPagingFilePath cuts at the slash. A repeated
            // option overwrites the earlier value.
            results.Value = letter + 1;
            if (table[k].HelpAndStop) {
                return OptionHelp;
            }
            lead = FindLeadIn(letter, leadIns);
        }
    }
    // A stand-alone option lifts the demand for /f, but an invalid letter found earlier is still
    // reported.
    for (int16_t k = 0; k < entryCount; ++k) {
        if (table[k].StandsAlone && table[table[k].Slot].Present) {
            return result;
        }
    }
    for (int16_t k = 0; k < entryCount; ++k) {
        if (table[k].Required && !table[table[k].Slot].Present) {
            // Outranks OptionInvalid: an unknown letter without /f is reported as the missing
            // list.
            return OptionMissing;
        }
    }
    return result;
}

void ListOptions(const OptionEntry* table, int16_t entryCount) {
    PrintLine(HelpParametersLine);
    for (int16_t k = 0; k < entryCount; ++k) {
        if (!table[k].Hidden) {
            PrintLine(table[k].HelpText);
        }
    }
}

bool OptionPresent(OptionResult position) {
    return OptionTable[position].Present != 0;
}

const char* OptionValue(OptionResult position) {
    return OptionTable[position].Value;
}
