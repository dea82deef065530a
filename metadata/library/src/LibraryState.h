// Process-wide state of the library and the small text helpers every class uses.
#pragma once

#include <string_view>

#include "Kt4Records.h"

namespace kt4 {

// The configuration last given to kt4_init_lib; all zero until then.
kt4_lib_init_t& libraryState();

// Caller's buffers: at most size bytes, NUL-padded when the text is shorter, unterminated when
// the text fills the buffer. Nothing happens for a null buffer or a size of 0 or less.
void boundedCopy(char* buffer, int size, std::string_view text);

// Fixed fields: at most size-1 bytes, always terminated, the text cut at its first NUL.
void copyTerminated(char* field, size_t size, std::string_view text);
// The same from a caller's buffer, which is read no further than the field holds: a caller's
// text need not be terminated within it.
void copyTerminated(char* field, size_t size, const char* text);

// Length of a text that may fill its field without a terminator.
size_t boundedLength(const char* text, size_t size);

}  // namespace kt4
