// line_text.cpp — texts and signed decimal numbers appended to one line buffer.
#include "install/line_text.h"

// Builds one output line in a fixed 80-byte buffer. StartLine must come first, as it sets Length
// to 0; both append functions then write at Length and put the NUL back, so Text can be printed
// after any call.
void StartLine(LineText& line, const char* text) {
    line.Length = 0;
    line.Text[0] = '\0';
    AppendText(line, text);
}

void AppendText(LineText& line, const char* text) {
    // One byte stays free for the NUL, so a line holds at most 79 characters and the rest is
    // dropped without notice.
    for (; *text != '\0' && line.Length + 1 < LineTextSize; ++text) {
        line.Text[line.Length++] = *text;
    }
    line.Text[line.Length] = '\0';
}

void AppendNumber(LineText& line, int32_t number) {
    char digits[12];
    uint16_t count = 0;
    // Negating as unsigned keeps -2147483648 defined; sign, ten digits and NUL then fill the 12
    // bytes exactly.
    uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) {
        digits[count++] = '-';
    }
    char text[12];
    for (uint16_t k = 0; k < count; ++k) {
        text[k] = digits[count - 1 - k];
    }
    text[count] = '\0';
    AppendText(line, text);
}
