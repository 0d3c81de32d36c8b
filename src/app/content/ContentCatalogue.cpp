/*
 * Keeps a hand-written record of which table cells, shops, items, photographs and map places the
 * story uses, each with a note of where. It only lists them: no table is read here and no ID is
 * looked up. Each list is built at its first call and handed out by constant reference, and
 * cell_count() adds up the cells from the lists of spans and shops. The notes are plain text that
 * the compiler cannot check, so a change to a mission's steps or rows has to be carried over by
 * hand.
 */
#include "app/content/ContentCatalogue.h"

#include "state/LoadGoogle.h"

namespace pingxi {

const std::vector<ContentCatalogue::CellSpan>& ContentCatalogue::cells()
{
    // The table names come from LoadGoogle, so that the spans name the same tables as the code
    // that loads them.
    static const std::string_view story = LoadGoogle::NorTalkTable;
    // A row here is the number passed to PrepareToAnswer: PrepareToAnswer(2) uses row 2. All five
    // of its rows are marked hides_answer, and no span of another table is.
    static const std::string_view answers = LoadGoogle::NorAnswerTable;
    // Missions 2, 3, 5, 6 and 7 take two rows each, the intro and then the outro, as rows 9 and 10
    // do for mission 2. Where answer 1 has its own reply and answers 2 and 3 share one, the shared
    // reply sits in the same column one row down: row 14 column 4 and row 15 column 4. Where each
    // answer has its own, as on row 5, columns 1 to 3 hold them side by side.
    static const std::string_view pingxi = LoadGoogle::NorTalkPingXiTable;
    // Rows 5 to 7 belong to the two tutorials and the cafe, and rows 8 to 15 to the Pingxi
    // missions in order, so mission n is on row n + 7: mission 3 on row 10.
    static const std::string_view objective = LoadGoogle::ObjectiveTable;
    // Each entry gives table, row, first and last column, both included, and the place of use. A
    // row is split where its cells serve different steps or are shown in different ways, and
    // columns that no entry covers, such as column 3 of Pingxi row 0, are not counted. Spans must
    // not overlap, or cell_count() counts the shared cells twice. The order of the entries doesn't
    // affect the count.
    static const std::vector<CellSpan> spans{
        {story, 1, 1, 1, "Tandro start-up with both tutorials done (title); Opening step 1 (chat)"},
        {story, 1, 2, 2, "Opening step 2 (chat)"},
        {story, 2, 1, 1, "Tandro, a start button tapped out of reach (title)"},
        {story, 3, 1, 1, "Opening step 4, the question before answer row 0 (chat)"},
        {story, 3, 2, 5, "Opening steps 6 to 9 (chat)"},
        {story, 5, 1, 1, "Opening step 10 (title)"},
        {story, 5, 2, 2, "Tandro.FirstMap (title)"},
        {story, 6, 1, 2, "MissionTutorial1 steps 1 and 2 (chat)"},
        {story, 6, 3, 3, "MissionTutorial1 step 4, the question before answer row 1 (chat)"},
        {story, 6, 4, 7, "MissionTutorial1 steps 6 to 9 (chat)"},
        {story, 7, 1, 3, "MissionTutorial1 step 5, the reply to the answer picked (chat)"},
        {story, 8, 1, 4, "MissionTutorial1 steps 11 to 14 (title)"},
        {story, 9, 1, 4, "MissionTutorial2 steps 1 to 4 (chat)"},
        {story, 10, 1, 2, "MissionTutorial2 steps 6 and 7 (chat)"},
        {story, 10, 3, 5, "MissionTutorial2 steps 8 to 10 (title)"},
        {answers, 0, 1, 3, "ChatMessenger.PrepareToAnswer(0) in Opening (answer buttons)", Blank::hides_answer},
        {answers, 1, 1, 3, "ChatMessenger.PrepareToAnswer(1) in MissionTutorial1 (answer buttons)", Blank::hides_answer},
        {pingxi, 0, 1, 2, "Tandro_PingXi Opening steps 1 and 2 (chat)"},
        {pingxi, 0, 4, 6, "Tandro_PingXi Opening steps 5 (after answer 1) to 7 (chat)"},
        {pingxi, 1, 4, 4, "Tandro_PingXi Opening step 5, after answer 2 or 3 (chat)"},
        {pingxi, 2, 1, 1, "Tandro_PingXi Opening step 8 (title)"},
        {pingxi, 2, 5, 5, "Tandro_PingXi, a start button tapped out of reach (title)"},
        {pingxi, 4, 1, 6, "MissionPingXi01 steps 1 to 6 (chat, plain chat)"},
        {pingxi, 5, 1, 3, "MissionPingXi01 step 8, the reply to the answer picked (chat)"},
        {pingxi, 7, 1, 3, "MissionPingXi01 steps 12 to 14 (chat)"},
        {pingxi, 8, 1, 1, "MissionPingXi01 step 15 (title)"},
        {pingxi, 9, 1, 8, "MissionPingXi02 intro (chat)"},
        {pingxi, 10, 1, 4, "MissionPingXi02 outro (title)"},
        {pingxi, 11, 1, 6, "MissionPingXi03 intro (chat)"},
        {pingxi, 12, 1, 5, "MissionPingXi03 outro (title)"},
        {pingxi, 13, 1, 5, "MissionPingXi04 steps 1 to 5 (chat)"},
        {pingxi, 14, 1, 2, "MissionPingXi04 steps 7 and 8 (chat)"},
        {pingxi, 14, 4, 7, "MissionPingXi04 steps 11 (answer 1) to 14 (chat)"},
        {pingxi, 15, 4, 4, "MissionPingXi04 step 11, after answer 2 or 3 (chat)"},
        {pingxi, 16, 1, 4, "MissionPingXi04 steps 15 to 18 (title)"},
        {pingxi, 17, 1, 6, "MissionPingXi05 intro (chat)"},
        {pingxi, 18, 1, 6, "MissionPingXi05 outro (title)"},
        {pingxi, 19, 1, 7, "MissionPingXi06 intro (chat)"},
        {pingxi, 20, 1, 6, "MissionPingXi06 outro (title)"},
        {pingxi, 21, 1, 7, "MissionPingXi07 intro (chat, plain chat)"},
        {pingxi, 22, 1, 6, "MissionPingXi07 outro (title)"},
        {pingxi, 23, 1, 6, "MissionPingXi08 steps 1 to 6 (chat, plain chat)"},
        {pingxi, 24, 1, 4, "MissionPingXi08 steps 8 to 11 (chat)"},
        {pingxi, 25, 1, 3, "AnswerHint of Item05_PingXiStation, after each wrong try"},
        {pingxi, 26, 1, 3, "AnswerHint of Item06_MingTong, after each wrong try"},
        {pingxi, 27, 1, 3, "AnswerHint of Item07_MeiYun, after each wrong try"},
        {pingxi, 28, 1, 3, "AnswerHint of Item08_MailBox's first answer, after each wrong try"},
        {pingxi, 29, 1, 3, "AnswerHint of Item08_MailBox's second answer, after each wrong try"},
        {pingxi, 30, 1, 4, "Tandro_PingXi StoryEnd, Nor's farewell (chat)"},
        {pingxi, 31, 1, 2, "Tandro_PingXi StoryEnd, before the end card (title)"},
        {pingxi, 32, 1, 1, "Tandro_PingXi StoryEnd, while the letter's sentence is unwritten (title)"},
        {answers, 2, 1, 3, "ChatMessenger.PrepareToAnswer(2) in the Pingxi Opening (answer buttons)", Blank::hides_answer},
        {answers, 3, 1, 3, "ChatMessenger.PrepareToAnswer(3) in MissionPingXi01 (answer buttons)", Blank::hides_answer},
        {answers, 4, 1, 3, "ChatMessenger.PrepareToAnswer(4) in MissionPingXi04 (answer buttons)", Blank::hides_answer},
        {story, 11, 1, 9, "MissionRAvaCafe steps 1 to 9 (chat)"},
        {objective, 1, 1, 3, "ObjectiveLine: metres left, arrived; the too-far title line's distance"},
        {objective, 2, 1, 1, "ObjectiveLine while the guide talks"},
        {objective, 3, 1, 1, "ObjectiveLine before the first landmark is shown"},
        {objective, 4, 1, 1, "ObjectiveLine, the walk to the next landmark"},
        {objective, 5, 1, 1, "ObjectiveLine while MissionTutorial1 runs"},
        {objective, 6, 1, 1, "ObjectiveLine while MissionTutorial2 runs"},
        {objective, 7, 1, 1, "ObjectiveLine while MissionRAvaCafe runs"},
        {objective, 8, 1, 1, "ObjectiveLine while MissionPingXi01 runs"},
        {objective, 9, 1, 1, "ObjectiveLine while MissionPingXi02 runs"},
        {objective, 10, 1, 1, "ObjectiveLine while MissionPingXi03 runs"},
        {objective, 11, 1, 1, "ObjectiveLine while MissionPingXi04 runs"},
        {objective, 12, 1, 1, "ObjectiveLine while MissionPingXi05 runs"},
        {objective, 13, 1, 1, "ObjectiveLine while MissionPingXi06 runs"},
        {objective, 14, 1, 1, "ObjectiveLine while MissionPingXi07 runs"},
        {objective, 15, 1, 1, "ObjectiveLine while MissionPingXi08 runs"},
        {objective, 16, 1, 3, "LandmarkPointer and ObjectiveLine on the way to Pingxi (pointer, line, title)"},
        {objective, 17, 1, 1, "ObjectiveLine once every mission is done"},
    };
    return spans;
}

const std::vector<ContentCatalogue::ShopLandmark>& ContentCatalogue::shops()
{
    // Each shop's landmark name with the mission it belongs to. Every entry adds two to
    // cell_count(), on top of the spans.
    static const std::vector<ShopLandmark> landmarks{
        {"ZDAY 咖啡", "MissionRAvaCafe"},
        {"碳場咖啡", "MissionPingXi04"},
    };
    return landmarks;
}

const std::vector<ContentCatalogue::AssetUse>& ContentCatalogue::items()
{
    // The whole ID is the key, since the number in it is not unique: Item01_USB and
    // Item01_FindDifferent are different items. An item and its puzzle may also differ in name, as
    // Item03_SkyLight and Item03_SkyLightText do. The fourth Pingxi mission is the one with two
    // entries, its menu coming after the dialogue.
    static const std::vector<AssetUse> uses{
        {"Item01_USB", "Tutorial2 gives it; Item01_USB is its puzzle"},
        {"Item02_RAvaCafe_Sign", "the cafe mission; the bag keeps it as its second item"},
        {"Item01_FindDifferent", "the first Pingxi mission; Item01_FindDifferent is its puzzle"},
        {"Item02_WaterPipe", "the second Pingxi mission; Item02_WaterPipe is its puzzle"},
        {"Item03_SkyLight", "the third Pingxi mission; Item03_SkyLightText is its puzzle"},
        {"Item04_CafeBuilding", "the fourth Pingxi mission; Item04_CafeBuilding is its puzzle"},
        {"Item04_CafeMenu", "the fourth Pingxi mission's second item, given after its dialogue"},
        {"Item05_PingXiStation", "the fifth Pingxi mission; Item05_PingXiStation is its puzzle"},
        {"Item06_MingTong", "the sixth Pingxi mission; Item06_MingTong is its puzzle"},
        {"Item07_MeiYun", "the seventh Pingxi mission; Item07_MeiYun is its puzzle"},
        {"Item08_MailBox", "the eighth Pingxi mission; Item08_MailBox is its puzzle"},
    };
    return uses;
}

const std::vector<ContentCatalogue::AssetUse>& ContentCatalogue::polaroids()
{
    // One photograph for the first tutorial, one for the cafe and one for each of the eight Pingxi
    // missions. The notes name the puzzle that earns it rather than the mission, save for the
    // tutorial's.
    static const std::vector<AssetUse> uses{
        {"Polaroid_Tutorial", "Tutorial1 earns it"},
        {"Polaroid_01_PingXi", "Item01_FindDifferent earns it"},
        {"Polaroid_02_PingXi", "Item02_WaterPipe earns it"},
        {"Polaroid_03_PingXi", "Item03_SkyLightText earns it"},
        {"Polaroid_04_PingXi", "Item04_CafeBuilding earns it"},
        {"Polaroid_05_PingXi", "Item05_PingXiStation earns it"},
        {"Polaroid_06_PingXi", "Item06_MingTong earns it"},
        {"Polaroid_07_PingXi", "Item07_MeiYun earns it"},
        {"Polaroid_08_PingXi", "Item08_MailBox earns it"},
        {"Polaroid_RAvaCafe", "RAvaCafe_Sign earns it"},
    };
    return uses;
}

const std::vector<ContentCatalogue::MapPlace>& ContentCatalogue::map_places()
{
    // One place can serve several missions, and the notes overlap: the old street's entry takes in
    // the Pingxi missions as a group, while others name single ones. The row number in the last
    // note repeats the span of the station's hints in cells(), so the two must change together.
    static const std::vector<MapPlace> places{
        {"菁桐車站", "the opening and the first tutorial, at Jingtong"},
        {"菁桐老街", "the second tutorial and the cafe"},
        {"平溪車站", "the Pingxi opening's first mission and the fifth mission"},
        {"平溪老街", "the Pingxi missions"},
        {"平溪鐵道橋", "the second mission, the wall under the line"},
        {"明通雅舍", "the station's hints (NorTalk_PingXi row 25) and the sixth mission"},
    };
    return places;
}

int ContentCatalogue::cell_count()
{
    int count = 0;
    // Both end columns count, hence the added one: columns 2 to 5 make 4 cells, and a span whose
    // first and last column are the same makes 1. The sum is worked out anew at each call, so it
    // follows any change to the lists.
    for (const CellSpan& span : cells())
        count += span.last_column - span.first_column + 1;
    return count + 2 * static_cast<int>(shops().size());
}

} // namespace pingxi
