#pragma once
#include "core/persistence/TypedRecordCodec.h"

// A mod's choice as named values: the unit of storage of every vehicle mod inside its unit's data
// block. Only integers, floats, bools, texts, 3-vectors and colours are stored; values of any other
// kind stay in memory and are left out when the block is written.
using ModData = RecordList;
