/*
 * Copies a whole block by assignment; a null source gives -1 and changes nothing.
 */
#include "XMLOsdTxt.h"

int XMLOsdTxt::copy(const XMLOsdTxt* source)
{
    if (!source)
        return -1;
    if (source != this)
        *this = *source;
    return 0;
}
