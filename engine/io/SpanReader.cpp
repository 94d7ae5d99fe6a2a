#include "engine/io/SpanReader.h"

#include "engine/core/Log.h"

namespace engine {

// The same texts as BinaryReader's, so a damaged map reads alike on either path.
void SpanReader::shortOf(std::int64_t size, const char* what) const {
    throw ReadError(Log::concat("Unexpected end of data reading ", what, " at ", position(), ": needs ", size, " bytes, ",
                                remaining(), " left"));
}

void SpanReader::endOfData() const { throw ReadError(Log::concat("Unexpected end of data at ", position())); }

void SpanReader::malformedNumber(std::size_t start) {
    throw ReadError(Log::concat("Malformed 7-bit encoded number at ", start));
}

}  // namespace engine
