/*
 * Registers the class of pending references and the list type holding them.
 */
#include "toolchest/convert/zuUnresolvedSymbol.h"

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuUnresolvedSymbol)
ZU_IMPLEMENT_OBJECT_LIST(zuUnresolvedSymbolList, zuUnresolvedSymbol)

} // namespace Utils
} // namespace Tovi
