#pragma once

#include <cstdint>

#include "platform/value/value.h"

// The save question's view of what a job file holds besides the objects of its drawing: one
// fingerprint of the job's content record (jobContent), so that two jobs whose files would differ
// in anything but their objects and view differ here, and the job need not keep a copy of it.
namespace calvian {

// A 64-bit fingerprint of a value: its kind, dimensions, field names and every element, numbers
// bit for bit.
std::uint64_t fingerprintOf(const val::Value& v);

// The fingerprint of jobContent(), the chosen data points read in place rather than copied into
// the record: the same number as fingerprintOf(jobContent()).
std::uint64_t jobContentFingerprint();

}  // namespace calvian
