// settings.cpp — the settings that the install writes and the resident program reads.
#include "core/settings.h"

char PagingFilePath[PagingFilePathSize];
int16_t HotkeyScanCode;
uint8_t RestoreScreen;
uint8_t KeepVideoMode;
uint32_t NextSlotOffset;
uint32_t PagingFileLength;
uint16_t PagingFileCheck;
uint16_t FirstBlockHeader;
uint8_t ShareLoadedFirst;
