#include "tools/ZocTable.h"

namespace kovren {

namespace {

// Rows 0..6, columns 0..4.
constexpr const char* kZocCells[kZocRows][kZocCols] = {
    {"ZOC", "Pos. Accuracy", "Dpt. Accuracy", "Seafloor Coverage", "Typical Survey Characteristics"},
    {"A1", "\xB1" "5m + 5% depth", "= 0.50 + 1%d",
     "Full area search undertaken. Significant seafloor features detected and depths measured.\n",
     "Controlled, systematic survey high position and depth accuracy achieved using DGPS or a minimum three high "
     "quality lines of position (LOP) and a multibeam, channel or mechanical sweep system.\n"},
    {"A2", "\xB1 20 m", "= 1.00 + 2%d",
     "Full area search undertaken. Significant seafloor features detected and depths measured.\n",
     "Controlled, systematic survey achieving position and depth accuracy less than ZOC A1 and using a modern survey "
     "echosounder and a sonar or mechanical sweep system.\n"},
    {"B", "\xB1 50 m", "= 1.00 + 2%d",
     "Full seafloor coverage not achieved; uncharted features, hazardous to surface navigation are not expected but "
     "may exist.\n",
     "Controlled, systematic survey achieving similar depth. But lesser position accuracies than ZOC A2, using a "
     "modern survey echosounder, but no sonar or mechanical sweep system.\n"},
    {"C", "\xB1 500 m", "= 2.00 + 5%d", "Full seafloor coverage not achieved, depth anomalies may be expected.\n",
     "Low accuracy survey or data collected on an opportunity basis such as soundings on passage.\n"},
    {"D", "worse than ZOC C\n", "worse than ZOC C\n",
     "Full seafloor coverage not achieved, large depth anomalies may be expected.\n",
     "Poor quality data or data that cannot be quality assessed due to lack of information.\n"},
    {"U", "Unassessed", "Unassessed", "Unassessed", "The quality of the bathymetric data has yet to be assessed.\n"},
};

constexpr const char* kZocGeneralNote =
    "ZOC:\n"
    "A zone of confidence is given to a part of the chart only when its data meet at least the position accuracy, "
    "depth accuracy and seafloor coverage that this table sets for the category. The categories describe a "
    "charting standard rather than a survey standard alone: the accuracies stated are those of the soundings as "
    "finally shown on the chart, so they take in the errors of the survey itself and also the errors added on the "
    "way to the chart, such as datum transformation and digitising.\n"
    "The quality-of-data object (M_QUAL) can say more about an area through its sub-attributes:\n"
    "a) the position accuracy (POSACC) and the sounding accuracy (SOUACC) can show that a survey reached a better "
    "position or depth accuracy than its category requires. A survey without full seafloor coverage, for instance, "
    "cannot be placed above ZOC B, yet POSACC can still record that its positions are good to, say, 15 metres;\n"
    "b) an area that was swept, where the depth that is clear of obstructions is known accurately but the true "
    "depth of the seabed is not, may be given a higher category (A1 or A2) when the position and depth accuracy "
    "of the swept depth meet that category. The swept depth is then given in DRVAL1, and the position accuracy "
    "applies to the limits of the swept area;\n"
    "c) SURSTA and SUREND can give the dates on which the survey began and ended, and TECSOU the technique by "
    "which the soundings were measured.\n";

constexpr const char* kZocPositionNote =
    "Position Accuracy:\n"
    "The accuracy of the position of the soundings shown, with respect to the stated geodetic datum, at a "
    "confidence level of 95 % (2.45 sigma). It is the total error, including the errors of the survey, of datum "
    "transformation and of digitising. For the categories B, C and D it need not be strictly computed; it may be "
    "estimated from the kind of equipment used, how it was calibrated and the accuracy it has shown before.\n";

constexpr const char* kZocDepthNote =
    "Depth Accuracy:\n"
    "The accuracy of the depths shown is a + (b x d)/100 at a confidence level of 95 % (2.00 sigma), where d is "
    "the depth in metres at the depth that matters (the critical depth), a a fixed part in metres and b a part in "
    "per cent of the depth. For the categories B, C and D it need not be strictly computed; it may be estimated "
    "from the kind of equipment used, how it was calibrated and the accuracy it has shown before.\n";

constexpr const char* kZocSurveyNote =
    "Typical Survey Characteristics:\n"
    "The survey descriptions in this column are typical examples only, to show what kind of survey usually "
    "reaches each category; they are not requirements of it.\n";

constexpr const char* kZocFeaturesNote =
    "Significant seafloor features:\n"
    "A seafloor feature is significant when it rises above the depths shown on the chart by more than:\n"
    "at depths of less than 40 m: 2 m;\n"
    "at depths of 40 m and more: 10 % of the depth.\n"
    "A full seafloor search means that the area was covered by a systematic survey with equipment that detects "
    "such features, for instance side scan sonar, a multibeam echosounder or a mechanical sweep.\n";

constexpr const char* kZocControlledNote =
    "Controlled, systematic surveys:\n"
    "Surveys made along planned survey lines, on a geodetic datum that can be transformed to WGS 84.\n";

constexpr const char* kZocControlledEchosounderNote =
    "Controlled, systematic surveys:\n"
    "Surveys made along planned survey lines, on a geodetic datum that can be transformed to WGS 84.\n"
    "\n"
    "Modern survey echosounder:\n"
    "Single beam depth measuring equipment of high precision; as a rule every survey echosounder designed after "
    "1970 counts as one.\n";

constexpr const char* kZocExampleA1 =
    "ZOC A1:\nDepth\t(Accuracy)\n10 m\t(\xB1 0.6 m)\n30 m\t(\xB1 0.8 m)\n100 m\t(\xB1 1.5 m)\n1000 m\t(\xB1 10.5 m)\n";
constexpr const char* kZocExampleA2 =
    "ZOC A2:\nDepth\t(Accuracy)\n10 m\t(\xB1 1.2 m)\n30 m\t(\xB1 1.6 m)\n100 m\t(\xB1 3.0 m)\n1000 m\t(\xB1 21.0 m)\n";
constexpr const char* kZocExampleB =
    "ZOC B:\nDepth\t(Accuracy)\n10 m\t(\xB1 1.2 m)\n30 m\t(\xB1 1.6 m)\n100 m\t(\xB1 3.0 m)\n1000 m\t(\xB1 21.0 m)\n";
constexpr const char* kZocExampleC =
    "ZOC C:\nDepth\t(Accuracy)\n10 m\t(\xB1 2.5 m)\n30 m\t(\xB1 3.5 m)\n100 m\t(\xB1 7.0 m)\n1000 m\t(\xB1 52.0 m)\n";

struct ZocNote {
  int col, row;
  const char* text;
};
constexpr ZocNote kZocNotes[] = {
    {0, 0, kZocGeneralNote},       {1, 0, kZocPositionNote},   {2, 0, kZocDepthNote},
    {4, 0, kZocSurveyNote},        {2, 1, kZocExampleA1},      {2, 2, kZocExampleA2},
    {2, 3, kZocExampleB},          {2, 4, kZocExampleC},       {3, 1, kZocFeaturesNote},
    {3, 2, kZocFeaturesNote},      {4, 1, kZocControlledNote}, {4, 2, kZocControlledEchosounderNote},
    {4, 3, kZocControlledEchosounderNote},
};

struct ZocWidthBand {
  int minWidth;  // from this window width on
  ZocWideColumns columns;
};
// Widest first; the last band takes every narrower window.
constexpr ZocWidthBand kZocWidthBands[] = {
    {1090, {3, 400}}, {877, {4, 420}}, {651, {3, 185}}, {576, {4, 192}}, {0, {3, 115}},
};

}  // namespace

const char* ZocCellText(int col, int row) {
  if (col < 0 || col >= kZocCols || row < 0 || row >= kZocRows) return "";
  return kZocCells[row][col];
}

const char* ZocNoteText(int col, int row) {
  for (const ZocNote& n : kZocNotes)
    if (n.col == col && n.row == row) return n.text;
  return nullptr;
}

bool ZocIsDepthExampleCell(int col, int row) { return col == 2 && row >= 1 && row <= 4; }

ZocWideColumns ZocWideColumnsFor(int windowWidth) {
  for (const ZocWidthBand& b : kZocWidthBands)
    if (windowWidth >= b.minWidth) return b.columns;
  return kZocWidthBands[4].columns;
}

}  // namespace kovren
