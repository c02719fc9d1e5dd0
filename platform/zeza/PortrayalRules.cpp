// The presentation's rules (PortrayalRules_p.h): what each object class
// draws. Within a class the rules run in their order; each draws when the
// object's geometry kind is among its kinds and its tests hold.
#include "platform/zeza/PortrayalRules_p.h"

#include "platform/zeza/ICMCLTides.h"
#include "platform/zeza/Portrayal_p.h"
#include "platform/zeza/S52Colours.h"
#include "platform/zeza/S57Import.h"
#include "platform/zeza/Symbols_p.h"

namespace kovren::zeza::detail {

namespace {

using namespace s52;
using P = Procedure;


// Conspicuous landmarks and buildings are drawn in the standard display.
constexpr Condition kConspicuous = Is("CONVIS", 1);
constexpr Condition kNotConspicuous = IsNot("CONVIS", 1);

// Meta objects, depths, land and what stands on it.
std::vector<ClassRules> DepthAndLandRules() {
  return {
      // Meta and collection objects draw nothing.
      {{"T_HMON", "T_NHMN", "T_TIMS", "TS_PRH", "TS_PNH", "TS_PAD", "TS_TIS", "TS_FEB", "M_ACCY",
        "M_CSCL", "M_HDAT", "M_HOPA", "M_NPUB", "M_NSYS", "M_PROD", "M_QUAL", "M_SDAT", "M_SREL",
        "M_UNIT", "M_VDAT", "C_AGGR", "C_ASSO", "C_STAC", "$AREAS", "$LINES", "$CSYMB", "$COMPS",
        "$TEXTS"},
       {}, {}, true},
      // Where a cell has no coverage (CATCOV 2) the no-data fill and
      // pattern show. The views' backdrop (FillArea 22 and 23) already is
      // exactly that, and smaller-scale datasets drawn after this one may
      // show there, so the area itself draws nothing.
      {{"M_COVR"}, {}, {}},
      {{"UNSARE"}, {}, {Fill(NODTA, 0, 11050), PatternFill(PAT_NODATA, CHGRD, 0, 11050)}},
      {{"DEPARE"}, {}, {Call(P::DepthArea)}},
      {{"DRGARE"}, {}, {Call(P::DredgedArea)}},
      {{"DEPCNT"}, {}, {Call(P::DepthContour)}},
      {{"SOUNDG"}, {}, {Soundings(5, 33010)}},

      // Land and its features.
      {{"LNDARE"}, {},
       {Fill(LANDA, 1, 12010).On(ON_AREA), Name(26, 21060).On(ON_AREA),
        Stroke(CSTLN, SOLID, 1, 4, 12010).On(ON_LINE),
        Mark(SYM_SPOT_HEIGHT, 4, 12010).On(Except(ON_AREA | ON_LINE)),
        Name(26, 21060, 2.0f, 0, 1).On(Except(ON_AREA | ON_LINE))}},
      {{"COALNE", "LAKSHR", "RIVBNK"}, {}, {Stroke(CSTLN, SOLID, 1, 4, 12410)}},
      {{"SLCONS"}, {},
       {Fill(CHBRN, 2, 12410).On(ON_AREA), Mark(SYM_POSITION, 4, 12410).On(ON_POINT),
        // A ruined shoreline construction: dashed.
        Stroke(CSTLN, DASH, 1, 4, 12410).On(Except(ON_POINT)).If(Is("CONDTN", 2)),
        Stroke(CSTLN, SOLID, 2, 4, 12410).On(Except(ON_POINT)).If(IsNot("CONDTN", 2))}},
      {{"LAKARE", "CANALS", "DOCARE", "LOKBSN"}, {},
       {Fill(DEPVS, 2, 12420), Stroke(CSTLN, SOLID, 1, 4, 12420), Name(26, 21060)}},
      {{"RIVERS"}, {},
       {Fill(DEPVS, 2, 12420).On(ON_AREA), Stroke(CSTLN, SOLID, 1, 4, 12420).On(ON_AREA),
        Stroke(CHBLK, SOLID, 1, 4, 32050).On(Except(ON_AREA)), Name(26, 21060)}},
      {{"BUAARE"}, {},
       {Fill(CHBRN, 2, 22240).On(ON_AREA), Mark(SYM_BUILDING, 4, 22240).On(Except(ON_AREA)),
        Name(26, 21060)}},
      {{"BUISGL"}, {},
       {Fill(CHBRN, 2, 22220).On(ON_AREA).If(kConspicuous),
        Stroke(LANDF, SOLID, 1, 4, 22220).On(ON_AREA).If(kConspicuous),
        Mark(SYM_BUILDING, 4, 22220).On(Except(ON_AREA)).If(kConspicuous),
        Fill(CHBRN, 2, 32220).On(ON_AREA).If(kNotConspicuous),
        Stroke(LANDF, SOLID, 1, 4, 32220).On(ON_AREA).If(kNotConspicuous),
        Mark(SYM_BUILDING, 4, 32220).On(Except(ON_AREA)).If(kNotConspicuous)}},
      // Landmarks: towers (CATLMK 17), chimneys (3), others.
      {{"LNDMRK"}, {},
       {Stroke(CHBLK, SOLID, 1, 4, 22220).On(ON_AREA | ON_LINE).If(kConspicuous),
        Mark(SYM_TOWER, 4, 22220).On(Except(ON_LINE)).If(kConspicuous).And(FirstIs("CATLMK", 17)),
        Mark(SYM_CHIMNEY, 4, 22220).On(Except(ON_LINE)).If(kConspicuous).And(FirstIs("CATLMK", 3)),
        Mark(SYM_LANDMARK, 4, 22220).On(Except(ON_LINE)).If(kConspicuous).And(FirstIsNot("CATLMK", 17, 3)),
        Name(26, 22220, 3.0f, 0, 1).If(kConspicuous),
        Stroke(CHBLK, SOLID, 1, 4, 32220).On(ON_AREA | ON_LINE).If(kNotConspicuous),
        Mark(SYM_TOWER, 4, 32220).On(Except(ON_LINE)).If(kNotConspicuous).And(FirstIs("CATLMK", 17)),
        Mark(SYM_CHIMNEY, 4, 32220).On(Except(ON_LINE)).If(kNotConspicuous).And(FirstIs("CATLMK", 3)),
        Mark(SYM_LANDMARK, 4, 32220).On(Except(ON_LINE)).If(kNotConspicuous).And(FirstIsNot("CATLMK", 17, 3)),
        Name(26, 32220, 3.0f, 0, 1).If(kNotConspicuous)}},
      {{"LNDRGN", "SEAARE"}, {}, {Name(26, 21060)}},
      {{"LNDELV"}, {},
       {Stroke(LANDF, SOLID, 1, 4, 32010).On(ON_LINE), Mark(SYM_SPOT_HEIGHT, 4, 32010).On(Except(ON_LINE)),
        Call(P::Elevation, 8, 32010).On(Except(ON_LINE)).Placed(28, 1.5f, 0, 1)}},
      // Bridges, overhead cables and pipes, conveyors, pylons.
      {{"BRIDGE"}, {},
       {Stroke(CHGRD, SOLID, 2, 4, 12210), Name(26, 12210).InCategory(GEOCAT_STANDARD)}},
      {{"CBLOHD", "PIPOHD", "CONVYR"}, {}, {Stroke(CHGRD, DASH, 1, 4, 12210)}},
      {{"PYLONS"}, {},
       {Stroke(CHGRD, SOLID, 1, 4, 12210).On(ON_AREA), Mark(SYM_PYLON, 4, 12210).On(Except(ON_AREA))}},
      {{"FNCLNE", "ROADWY"}, {}, {Stroke(LANDF, SOLID, 1, 4, 32250)}},
      {{"RAILWY"}, {}, {Stroke(LANDF, DASH, 1, 4, 32250)}},
      {{"RUNWAY"}, {}, {Fill(CHBRN, 2, 32240).On(ON_AREA), Stroke(LANDF, SOLID, 1, 4, 32240)}},
      {{"AIRARE"}, {}, {Stroke(LANDF, DASH, 1, 4, 32240).On(ON_AREA), Mark(SYM_AIRPORT, 4, 32240)}},
      {{"DYKCON", "CAUSWY", "SLOTOP"}, {},
       {Fill(CHBRN, 2, 22010).On(ON_AREA), Stroke(CSTLN, SOLID, 1, 4, 22010)}},
      {{"SILTNK"}, {},
       {Fill(CHBRN, 2, 32220).On(ON_AREA), Stroke(LANDF, SOLID, 1, 4, 32220).On(ON_AREA),
        Mark(SYM_TANK, 4, 32220).On(Except(ON_AREA))}},

  };
}

// Port installations, seabed and dangers.
std::vector<ClassRules> PortAndSeabedRules() {
  return {
      // Port installations.
      {{"PONTON", "HULKES", "FLODOC"}, {},
       {Fill(CHBRN, 2, 12410).On(ON_AREA), Stroke(CSTLN, SOLID, 1, 4, 12410).On(ON_AREA),
        Stroke(CSTLN, SOLID, 2, 4, 12410).On(ON_LINE), Mark(SYM_POSITION, 4, 12410).On(Except(ON_AREA | ON_LINE))}},
      // Mooring facilities: a mooring buoy (CATMOR 7) as a buoy, dolphins
      // (1, 2) and other moorings by their symbols.
      {{"MORFAC"}, {},
       {Buoy(27010).On(ON_POINT).If(Is("CATMOR", 7)), Stroke(CHBLK, SOLID, 1, 4, 12410).On(ON_AREA | ON_LINE),
        Mark(SYM_DOLPHIN, 4, 12410).On(Except(ON_AREA | ON_LINE)).If(Is("CATMOR", 1, 2)),
        Mark(SYM_MOORING, 4, 12410).On(Except(ON_AREA | ON_LINE | ON_POINT)).If(IsNot("CATMOR", 1, 2)),
        Mark(SYM_MOORING, 4, 12410).On(ON_POINT).If(IsNot("CATMOR", 1, 2)).And(IsNot("CATMOR", 7))}},
      {{"PILPNT"}, {}, {Mark(SYM_PILE, 4, 12410)}},
      {{"GATCON", "DAMCON"}, {},
       {Mark(SYM_POSITION, 4, 12420).On(ON_POINT), Stroke(CSTLN, SOLID, 2, 4, 12420).On(Except(ON_POINT))}},
      {{"OFSPLF"}, {},
       {Fill(CHBRN, 2, 12210).On(ON_AREA), Stroke(CHBLK, SOLID, 1, 4, 12210).On(ON_AREA),
        Mark(SYM_PLATFORM, 4, 12210).On(Except(ON_AREA)),
        Name(21, 12210, 3.0f, 0, 1).InCategory(GEOCAT_STANDARD)}},
      {{"HRBFAC"}, {}, {Stroke(CHBLK, DASH, 1, 4, 32410).On(ON_AREA), Mark(SYM_POSITION, 4, 32410)}},
      {{"BERTHS"}, {}, {Stroke(CHGRD, SOLID, 1, 4, 32440).On(Except(ON_POINT)), Name(29, 32440)}},

      // Magnetic variation, seabed, vegetation.
      {{"MAGVAR"}, {}, {Call(P::MagneticVariation, 8, 31080).Placed(27)}},
      {{"SBDARE"}, {}, {Call(P::SeabedText, 8, 34010).On(Except(ON_LINE)).Placed(25)}},
      {{"WEDKLP"}, {}, {Stroke(CHGRN, DASH, 1, 3, 34020).On(ON_AREA), Mark(SYM_KELP, 4, 34020)}},
      {{"VEGATN"}, {}, {Stroke(CHGRN, DASH, 1, 4, 32030).On(ON_AREA), Mark(SYM_TREE, 4, 32030)}},

      // Dangers.
      {{"WRECKS"}, {}, {Call(P::Wreck)}},
      {{"UWTROC"}, {}, {Call(P::Rock)}},
      {{"OBSTRN"}, {}, {Call(P::Obstruction)}},

  };
}

// Aids to navigation, currents and the stations of tide and piracy data.
std::vector<ClassRules> NavigationAidRules() {
  return {
      // Buoys, beacons, lights and other aids to navigation.
      {{"BOYLAT", "BOYCAR", "BOYISD", "BOYSAW", "BOYSPP", "BOYINB"}, {}, {Buoy(27010)}},
      {{"LITFLT", "LITVES"}, {}, {Buoy(27011)}},
      {{"BCNLAT", "BCNCAR", "BCNISD", "BCNSAW", "BCNSPP"}, {}, {Beacon(27020)}},
      {{"TOPMAR"}, {}, {Call(P::Topmark, 7, 27050)}},
      {{"DAYMAR"}, {}, {Mark(SYM_DAYMARK, 7, 27025)}},
      // The light's characteristics go a line below the name of its
      // structure (drawn 1 mm below the position): nearer, the two labels
      // touch and the description, placed after the name, is dropped as a
      // clash.
      {{"LIGHTS"}, {}, {Call(P::Light, 7, 27070).Placed(23, 3.5f, -5.0f, 1)}},
      {{"FOGSIG"}, {}, {Mark(SYM_FOG_SIGNAL, 7, 27080)}},
      {{"RTPBCN"}, {}, {Mark(SYM_RACON, 7, 27210)}},
      {{"RDOSTA", "RADSTA"}, {}, {Mark(SYM_RADIO_STATION, 7, 38010)}},
      {{"PILBOP"}, {},
       {Stroke(TRFCD, DASH, 1, 3, 28010).On(ON_AREA), Mark(SYM_PILOT_BOARDING, 7, 28010),
        Name(21, 28010, 3.5f, 0, 1)}},
      {{"CGUSTA", "RSCSTA"}, {}, {Mark(SYM_RESCUE_STATION, 7, 38030)}},
      {{"SISTAT", "SISTAW"}, {}, {Mark(SYM_SIGNAL_STATION, 7, 28020)}},
      {{"DISMAR"}, {}, {Mark(SYM_POSITION, 7, 27030)}},

      // Currents, and the stations of a tide data set (ICMCLTides.h).
      {{"CURENT"}, {}, {Mark(SYM_CURRENT_ARROW, 5, 33060).Turned(Turn::Orient)}},
      {{}, {TIDE_CLASS_STATION}, {Mark(SYM_POSITION, 5, 33060).If(Located())}},
      {{},
       {TIDE_CLASS_STREAM_HARMONIC, TIDE_CLASS_STREAM_FIXED, TIDE_CLASS_STREAM_SERIES},
       {Mark(SYM_CURRENT_ARROW, 5, 33060).If(Located()).Turned(Turn::Stream)}},
      // The incidents of a piracy data set.
      {{}, {GEO_CLASS_PIRACY_INCIDENT},
       {Mark(SYM_CAUTION, 8, 21010).If(Located()).InCategory(GEOCAT_ALL)}},

  };
}

// Fishing, traffic, routes and regulated areas; the other classes.
std::vector<ClassRules> WaterwayRules() {
  return {
      // Fishing facilities and marine farms.
      {{"FSHFAC"}, {},
       {Stroke(CHGRD, DASH, 1, 3, 26210).On(ON_AREA | ON_LINE), Mark(SYM_FISH_FACILITY, 5, 26210).On(Except(ON_LINE))}},
      {{"MARCUL"}, {}, {Stroke(CHGRD, DASH, 1, 3, 26210).On(Except(ON_POINT)), Mark(SYM_MARINE_FARM, 5, 26210)}},

      // Traffic separation schemes and routes.
      {{"TSSLPT"}, {}, {Mark(SYM_TRAFFIC_ARROW, 5, 25010).If(Has("ORIENT")).Turned(Turn::Orient)}},
      {{"TSSBND"}, {}, {Stroke(TRFCD, DASH, 2, 3, 25010)}},
      {{"TSELNE"}, {}, {Stroke(TRFCF, SOLID, 4, 3, 25010)}},
      {{"TSEZNE"}, {}, {PatternFill(PAT_DREDGED, TRFCF, 2, 25010), Stroke(TRFCF, SOLID, 1, 3, 25010)}},
      {{"TSSRON", "TSSCRS", "TWRTPT", "DWRTPT"}, {},
       {Stroke(TRFCD, DASH, 1, 3, 25010),
        Mark(SYM_TRAFFIC_ARROW, 5, 25010).If(Has("ORIENT")).Turned(Turn::Orient)}},
      {{"PRCARE"}, {}, {Stroke(TRFCD, DASH, 1, 3, 25010), Mark(SYM_CAUTION, 5, 25010)}},
      // Tracks and leading lines: solid where fixed marks define them
      // (CATTRK 1).
      {{"RECTRC"}, {},
       {Stroke(CHBLK, SOLID, 1, 5, 25020).If(Is("CATTRK", 1)),
        Stroke(CHBLK, DASH, 1, 5, 25020).If(IsNot("CATTRK", 1))}},
      {{"NAVLNE"}, {},
       {Stroke(CHBLK, SOLID, 1, 5, 25010).If(Is("CATTRK", 1)),
        Stroke(CHBLK, DASH, 1, 5, 25010).If(IsNot("CATTRK", 1))}},
      {{"RCRTCL", "RCTLPT", "DWRTCL"}, {},
       {Stroke(TRFCD, DASH, 1, 5, 25020),
        Mark(SYM_TRAFFIC_ARROW, 5, 25020).On(Except(ON_LINE)).If(Has("ORIENT")).Turned(Turn::Orient)}},
      {{"FERYRT"}, {}, {Stroke(CHMGD, DASH, 1, 5, 25030)}},
      {{"FAIRWY"}, {}, {Stroke(CHGRF, DASH, 1, 3, 26050), Name(26, 26050)}},

      // Regulated areas.
      {{"RESARE"}, {},
       {Boundary(CHMGD, CL_RESTRICTED, 26010), Call(P::RestrictionSymbol, 5, 26010),
        Name(26, 26010, 0, -4.0f)}},
      {{"CTNARE"}, {}, {Boundary(CHMGD, CL_CAUTION, 26150), Mark(SYM_CAUTION, 5, 26150)}},
      {{"MIPARE", "SUBTLN", "SPLARE", "OSPARE", "PRDARE"}, {},
       {Boundary(CHMGD, CL_RESTRICTED, 26040), Mark(SYM_INFORMATION, 5, 26040)}},
      {{"ACHARE"}, {},
       {Boundary(CHMGF, 0, 26220), Mark(SYM_ANCHORAGE, 5, 26220), Name(26, 26220, 0, -4.5f)}},
      {{"ACHBRT"}, {},
       {Boundary(CHMGF, 0, 26220).On(ON_AREA), Mark(SYM_ANCHORAGE, 5, 26220), Name(29, 26220, 3.0f, 0, 1)}},
      {{"DMPGRD"}, {}, {Stroke(CHGRD, DASH, 1, 3, 26240)}},
      {{"CBLARE"}, {}, {Boundary(CHMGD, CL_CABLE, 34030)}},
      {{"PIPARE"}, {}, {Boundary(CHMGD, CL_PIPELINE, 34030)}},
      {{"CBLSUB"}, {}, {Complex(CL_CABLE, CHMGD, 3, 34070)}},
      {{"PIPSOL"}, {},
       {Mark(SYM_POSITION, 4, 34070).On(ON_POINT), Complex(CL_PIPELINE, CHMGD, 3, 34070).On(Except(ON_POINT))}},
      {{"ADMARE", "EXEZNE", "TESARE", "CONZNE", "COSARE", "FSHZNE", "STSLNE", "ISTZNE", "CTSARE"}, {},
       {Stroke(CHGRD, DASH, 1, 3, 36050)}},
      {{"HRBARE", "CUSZNE", "FRPARE"}, {}, {Stroke(CHGRD, DASH, 1, 3, 36020)}},

      // The other classes: a position mark or a thin line.
      {{"CRANES", "DRYDOC", "GRIDRN", "WATTUR", "RAPIDS", "WATFAL", "SNDWAV", "SPRING", "ICEARE",
        "LOCMAG", "TUNNEL", "CHKPNT", "CTRPNT", "FORSTC", "LOGPON", "OILBAR", "SMCFAC", "SWPARE",
        "TIDEWY", "RADLNE", "RADRNG", "RDOCAL", "RADRFL", "RETRFL", "ICNARE"},
       {},
       {Mark(SYM_POSITION, 4, 32220).On(ON_POINT), Stroke(CHGRD, SOLID, 1, 4, 32220).On(Except(ON_POINT))}},
  };
}

}  // namespace

const std::vector<ClassRules>& PortrayalRules() {
  static const std::vector<ClassRules> rules = [] {
    std::vector<ClassRules> all;
    for (auto part : {DepthAndLandRules, PortAndSeabedRules, NavigationAidRules, WaterwayRules})
      for (ClassRules& c : part()) all.push_back(std::move(c));
    return all;
  }();
  return rules;
}

const ClassRules& UnknownClassRules() {
  static const ClassRules unknown{{}, {}, {Mark(SYM_QUESTION, 5, 21010).If(Located())}};
  return unknown;
}

}  // namespace kovren::zeza::detail
