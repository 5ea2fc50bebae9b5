// attributes.h — the set-up's choice of the pop-up window's colours.
#pragma once

// Chooses the attributes for ScreenSegment and fills both rows with the normal one.
void InitAttributes();
