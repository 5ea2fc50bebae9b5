// messages.cpp — the message catalogue of the install phase, byte for byte as the user sees it.
#include "install/messages.h"

// Holds the fixed texts of the install phase; PrintLine adds CR and LF, so none carries a line
// end. Error lines are printed whole, while most status texts are pieces that a LineText joins
// with a number or a name. The extern declarations in messages.h must be seen first: without them
// these const arrays would be local to this file and the others would not link.
const char BannerLine[] = "Quillon Pagedock, Version 1.0";
const char NoticeLine[] = "Copyright (C) Quillon Software. Keeps memory-resident programs on disk.";
const char HelpHintLine[] = "pagedock/? for help";
const char HelpFormatLine[] = "format:  pagedock [parameters]";
const char HelpParametersLine[] = "parameters:";

const char ErrorProgramNotFound[] = "PAGEDOCK : error C0000: program not found (path and file extension correct?)";
const char ErrorSlotDiskFull[] = "PAGEDOCK : error C0001: not enough disk space";
const char ErrorNothingLoaded[] = "PAGEDOCK : error C0002: no programs were loaded";
// Also covers /s or /u given with another option, a /d value too long for the path and a /h value
// that can't be a hotkey.
const char ErrorInvalidParameter[] = "PAGEDOCK : error C0003: invalid parameter";
const char ErrorListMissing[] = "PAGEDOCK : error C0004: /f parameter missing";
const char ErrorCannotInstall[] = "PAGEDOCK : error C0005: can't install";
const char ErrorCannotOpenList[] = "PAGEDOCK : error C0006: can't open program name list";
// Same wording as C0001; only the code tells the two apart.
const char ErrorScratchDiskFull[] = "PAGEDOCK : error C0007: not enough disk space";
const char ErrorNotResident[] = "PAGEDOCK : error C0008: program did not stay resident";
const char ErrorAlreadyInstalled[] = "PAGEDOCK : error C0009: already installed";
const char ErrorCannotSwap[] = "PAGEDOCK : error C0010: program's memory can't be swapped";
const char ErrorNotInstalled[] = "PAGEDOCK : error C0011: not installed";
const char ErrorOtherLayout[] = "PAGEDOCK : error C0012: resident copy is of another version";
// Unload also prints this when it finds no XMS driver or no hook of the copy in the driver's
// chain.
const char ErrorHookedSince[] = "PAGEDOCK : error C0013: can't unload, a program has hooked in since";
const char ErrorUnloadInPopup[] = "PAGEDOCK : error C0014: can't unload during a pop-up";
const char ErrorDosTooOld[] = "PAGEDOCK : error C0015: DOS 3.1 or later required";

const char UnloadedLine[] = "Pagedock removed from memory";
// The closing blank is needed, since the value is appended directly behind it.
const char StatusFileLine[] = "store:   paging file ";
const char StatusExtendedLine[] = "store:   extended memory, ";
const char StatusKilobytes[] = " KB";
const char StatusHotkeyLine[] = "hotkey:  Alt and scan code ";
const char StatusBytes[] = " bytes";
// This text and the next two are padded to 18 characters, so their numbers start in the same
// column.
const char StatusNeedLine[] = "the programs need ";
const char StatusKeepsLine[] = "Pagedock keeps    ";
const char StatusSavedLine[] = "memory saved      ";
