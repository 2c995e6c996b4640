// The page's context and print/save's page of one individual.
#include "flow/session/html_page.h"

#include "text/codec.h"
#include "ui/screens/category_menu.h"
#include "ui/screens/start_screen.h"

namespace bestiaron {

HtmlPageContext htmlPageContext(std::span<const EncounterGroup> groups,
                                const std::filesystem::path& dataDir, std::uint32_t seed,
                                std::uint64_t skip) {
  HtmlPageContext context;
  context.programName = "Bestiaron " + std::string(kVersionText);
  context.rollAgainCommand = rollAgainCommand(groups, dataDir, seed, skip, "html");
  // Categories count from 1 and the array from 0: the name of category 3 goes into slot 2.
  for (int category = 1; category <= 3; ++category)
    context.categoryNames[static_cast<std::size_t>(category - 1)] =
        sjis::toUtf8(categoryMenuText(category));
  return context;
}

std::string individualPage(const SheetData& sheet, const SheetOrigin& origin) {
  // As the roll of that command has them: a kind of one individual, its
  // first and only one.
  KindReport kind = sheet.kind;
  // Set on copies, so the caller's sheet keeps its own numbers. mainLoop numbers each re-roll one
  // higher, while the command rolls a single individual: a third roll on the screen is still card
  // 1 here.
  kind.count = 1;
  IndividualReport individual = sheet.individual;
  individual.number = 1;
  // One group with a count of 1 makes the command read `roll CATEGORY ID` without --count; a
  // chaosRoll of false adds `--chaos off`.
  const EncounterGroup group{origin.category,       origin.id, kind.name.sjis(),
                             kind.creatureTemplate, 1,         origin.chaosRoll};
  HtmlPageRenderer page(sheet.tables,
                        htmlPageContext({&group, 1}, origin.dataDir, origin.seed, origin.skip));
  RollInfo roll;
  roll.seed = origin.seed;
  roll.skip = origin.skip;
  roll.firstKinds = {kind};
  roll.kindCount = 1;
  roll.individuals = 1;
  // With a single kind, its own list sizes are the largest of the roll.
  roll.maxLocations = static_cast<int>(kind.locations.size());
  roll.maxSkills = static_cast<int>(kind.skills.size());
  roll.maxWeapons = static_cast<int>(kind.weapons.size());
  std::string out;
  // The calls follow the page from top to bottom, all writing to the same string.
  page.beginRoll(roll, out);
  page.beginKind(kind, out);
  page.individual(kind, individual, out);
  page.endRoll(out);
  return out;
}

}  // namespace bestiaron
