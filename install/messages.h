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
