#include "DigestEngine.h"

namespace ostrel {

DigestEngine::~DigestEngine() = default;

}  // namespace ostrel
