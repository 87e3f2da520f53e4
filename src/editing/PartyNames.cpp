/*
 * Names party members for display and finds a member from text typed on a command line, using the
 * same folding as the add dialog's search.
 */
#include "editing/PartyNames.h"

#include "editing/CountText.h"
#include "editing/ItemFilter.h"

namespace vrok {

std::string MemberName(const SlotParty& party, std::size_t member, const ItemCatalog& catalog,
                       const CritterNames& names)
{
    const std::int32_t pid = party.members().at(member).pid;
    // The trunk gets its name from the catalog only when its pid is a valid item there. The name
    // is the display text cut before its last " (", so "Trunk (12)" gives "Trunk". With no " ("
    // the whole text is used.
    if (pid == kCarTrunkPid && catalog.isValidItem(pid)) {
        // The catalog's text is "<name> (<item number>)".
        const std::string_view text = catalog.item(pid).DisplayText;
        const std::size_t number = text.rfind(" (");
        return std::string(number == std::string_view::npos ? text : text.substr(0, number));
    }
    // A critter's name comes from its message number in the game's names; a missing or empty name
    // falls through to the numbered form.
    if (pid != kCarTrunkPid) {
        if (const std::optional<std::int32_t> message = party.messageNumber(member)) {
            if (const auto name = names.find(*message); name != names.end() && !name->second.empty())
                return name->second;
        }
    }
    // The fallback shows the pid with its top byte masked off.
    return "Party member " + std::to_string(pid & 0xFFFFFF);
}

std::optional<std::size_t> FindMember(const std::vector<std::string>& names, const std::string& wanted)
{
    // Text that parses as a number is always taken as a member number and never compared as a
    // name. A number outside 1 to names.size() gives none.
    if (const std::optional<std::int32_t> number = ParseCountText(wanted, "")) {
        if (*number >= 1 && static_cast<std::size_t>(*number) <= names.size())
            return static_cast<std::size_t>(*number - 1);
        return std::nullopt;
    }
    // Whole folded names are compared for equality, not containment, and the first equal name
    // wins.
    const std::string folded = FoldForSearch(wanted);
    for (std::size_t m = 0; m < names.size(); ++m) {
        if (FoldForSearch(names[m]) == folded)
            return m;
    }
    return std::nullopt;
}

} // namespace vrok
