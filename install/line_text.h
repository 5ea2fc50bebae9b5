// line_text.h — builds one output line out of texts and decimal numbers, for the status report.
#pragma once

#include <stdint.h>

constexpr uint16_t LineTextSize = 80;

struct LineText {
    char Text[LineTextSize];
    uint16_t Length;
};

void StartLine(LineText& line, const char* text);
// Appends as much of text as fits; the line stays NUL-terminated.
void AppendText(LineText& line, const char* text);
void AppendNumber(LineText& line, int32_t number);
