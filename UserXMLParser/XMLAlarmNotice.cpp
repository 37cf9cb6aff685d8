/*
 * Holds one option object per alarm type code for the life of the notice. The constructor fills
 * the map from the XMLAlarmTypeNames table, and copy writes into those objects without replacing
 * them, so pointers from getAlarmOption stay valid.
 */
#include "XMLAlarmNotice.h"

#include "XMLAlarmOption.h"
#include "XMLAlarmTypeNames.h"

XMLAlarmNotice::XMLAlarmNotice()
{
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const unsigned char code = XMLAlarmTypeNames::codeAt(i);
        m_options[code] = std::make_unique<XMLAlarmOption>(code);
    }
}

// Deleting the options needs the complete XMLAlarmOption included above.
XMLAlarmNotice::~XMLAlarmNotice() = default;

XMLAlarmOption* XMLAlarmNotice::getAlarmOption(unsigned char type) const
{
    const auto it = m_options.find(type);
    return it == m_options.end() ? nullptr : it->second.get();
}

int XMLAlarmNotice::copy(const XMLAlarmNotice* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const unsigned char code = XMLAlarmTypeNames::codeAt(i);
        XMLAlarmOption* own = getAlarmOption(code);
        const XMLAlarmOption* theirs = source->getAlarmOption(code);
        if (own && theirs)
            own->copy(theirs);
    }
    return 0;
}
