// attributes.h — the set-up's choice of the pop-up window's colours.
#pragma once

// Chooses the normal and the highlight attribute for ScreenSegment.
void InitAttributes();
