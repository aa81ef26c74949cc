#pragma once

#include <vector>

#include "platform/value/value.h"

// Arrays of logical false and logical true of a given size, with the size arguments of the
// runtime's zero-filled constructor: none (one element), n (n x n), a size row [m n ...], or
// two or three sizes (m x n, m x n x p). More than three arguments throw Error
// ("Demasiados argumentos en mi implementacion de false" / "... de true").
namespace calvian {

val::Value logicalFalse(const std::vector<val::Value>& sizes = {});
val::Value logicalTrue(const std::vector<val::Value>& sizes = {});

}  // namespace calvian
