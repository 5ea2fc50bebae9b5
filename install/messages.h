// messages.h — every line that the install phase prints.
#pragma once

extern const char BannerLine[];
extern const char NoticeLine[];
extern const char HelpHintLine[];
extern const char HelpFormatLine[];
extern const char HelpParametersLine[];

extern const char ErrorProgramNotFound[];   // C0000
extern const char ErrorSlotDiskFull[];      // C0001
extern const char ErrorNothingLoaded[];     // C0002
extern const char ErrorInvalidParameter[];  // C0003
extern const char ErrorListMissing[];       // C0004
extern const char ErrorCannotInstall[];     // C0005
extern const char ErrorCannotOpenList[];    // C0006
extern const char ErrorScratchDiskFull[];   // C0007
extern const char ErrorNotResident[];       // C0008
extern const char ErrorAlreadyInstalled[];  // C0009
extern const char ErrorCannotSwap[];        // C0010
extern const char ErrorNotInstalled[];      // C0011
extern const char ErrorOtherLayout[];       // C0012
extern const char ErrorHookedSince[];       // C0013
extern const char ErrorUnloadInPopup[];     // C0014
extern const char ErrorDosTooOld[];         // C0015

extern const char UnloadedLine[];
// The status report: each line starts with its text, a number or a name follows.
extern const char StatusFileLine[];
extern const char StatusExtendedLine[];
extern const char StatusKilobytes[];
extern const char StatusHotkeyLine[];
extern const char StatusBytes[];
extern const char StatusNeedLine[];
extern const char StatusKeepsLine[];
extern const char StatusSavedLine[];
