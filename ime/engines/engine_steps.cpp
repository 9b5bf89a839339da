// Steps of the two composition engines that the message entry and the candidate window call. Until the
// engines are built they leave the object as it is: the composition modes then only feed the key handlers.
#include "ime/core/input_method.h"

void CInputMethod::DispatchRadicalKey() {}
void CInputMethod::DispatchPhoneticKey() {}
void CInputMethod::UpdateCompositionHighlight() {}
void CInputMethod::RadicalCandidateWindowKey() {}
void CInputMethod::PhoneticCandidateWindowKey() {}
void CInputMethod::RadicalAssociatedWindowKey() {}
void CInputMethod::PhoneticAssociatedWindowKey() {}
