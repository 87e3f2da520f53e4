#pragma once

#include <windows.h>

#include <string>

#include "base/Failure.h"

namespace vrok {

// The text of a string value of `subkey` below `root`, opened read-only in the 32-bit view first, then in the
// native view when the 32-bit one gives no text. Empty when neither view has the key with such a value holding data.
// REG_SZ and REG_EXPAND_SZ (unexpanded) are cut at their first NUL and given as UTF-8; another type gives nothing
// and sets `failure` to RegistryValueNotText, data that cannot be fetched after its size was read to
// RegistryValueUnreadable, the value's name their subject.
std::string ReadRegistryText(HKEY root, const wchar_t* subkey, const std::wstring& valueName, Failure& failure);

} // namespace vrok
