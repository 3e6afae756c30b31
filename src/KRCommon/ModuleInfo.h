#pragma once
// Each deliverable defines these once (its own copy of the common helpers is
// compiled into it): its resource module name and the prefix of its log tags.
namespace kr {
const char* ModuleName();  // "KRP", "KREditor" or "KRPlugin"
const char* LogFileName(); // "QVDF2_KRP", "QVDF2_EDR" or "QVDF2_PLI"
} // namespace kr
