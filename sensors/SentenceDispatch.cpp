#include "sensors/SentenceDispatch.h"

#include <array>

#include "sensors/AisSentences.h"
#include "sensors/AlertSentences.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/BearingStreamerSentences.h"
#include "sensors/NavtexSentences.h"
#include "sensors/OwnShipSentences.h"
#include "sensors/RadarSentences.h"
#include "sensors/RouteSentences.h"
#include "sensors/Sentences.h"

namespace kovren {

namespace {

using Handler = uint32_t (*)(const SentenceContext&);
using S = Sentence;

// OSD carries the own ship's data and a radar's own-ship data, in this
// order.
uint32_t HandleOsd(const SentenceContext& ctx) {
  const uint32_t own = HandleOsdOwnShip(ctx);
  return own | HandleOsdRadar(ctx);
}

struct HandlerRow {
  Sentence sentence;
  Handler handler;
};

constexpr HandlerRow kHandlerRows[] = {
    // Own-ship sensors.
    {S::Gga, HandleGga}, {S::Gll, HandleGll}, {S::Vtg, HandleVtg}, {S::Rmc, HandleRmc},
    {S::Hdt, HandleHdt}, {S::Gns, HandleGns}, {S::Dpt, HandleDpt}, {S::Dbt, HandleDbt},
    {S::Mtw, HandleMtw}, {S::Osd, HandleOsd}, {S::Vhw, HandleVhw}, {S::Zda, HandleZda},
    {S::Mwv, HandleMwv}, {S::Rot, HandleRot}, {S::Vbw, HandleVbw}, {S::Dtm, HandleDtm},
    {S::Rsa, HandleRsa}, {S::Ths, HandleThs}, {S::Vdr, HandleVdr}, {S::Pkvrc, HandlePkvrc},
    // Alert sentences.
    {S::Ack, HandleAck}, {S::Alf, HandleAlf}, {S::Acn, HandleAcn}, {S::Hbt, HandleHbt},
    {S::Alc, HandleAlc}, {S::Arc, HandleArc}, {S::Nsr, HandleNsr},
    // Autopilot status (recognised on the Trackcontrol entry's channel only).
    {S::Pessd, HandlePessd}, {S::Prtnt, HandlePrtnt}, {S::Panzr, HandlePanzr},
    {S::Iicts, HandleIicts}, {S::Padrt, HandlePadrt}, {S::Panzs, HandlePanzs},
    // Targets, AIS, NAVTEX and routes.
    {S::Ttm, HandleTtm}, {S::Rsd, HandleRsd}, {S::Wpl, HandleWpl}, {S::Rte, HandleRte},
    {S::Alr, HandleAisAlr}, {S::Abk, HandleAbk}, {S::Vdm, HandleVdm}, {S::Vdo, HandleVdo},
    {S::Nrx, HandleNrx}, {S::Ttd, HandleTtd}, {S::Tlb, HandleTlb}, {S::Nrm, HandleNrm},
    // Bearings, streamers and user data.
    {S::Brg, HandleBrg}, {S::Prho, HandlePrho}, {S::UserData, HandleUserData},
    {S::Polop, HandlePolop}, {S::Pobln, HandlePobln}, {S::Prtns, HandlePrtns}, {S::Orca, HandleOrca},
};

// Sentence -> handler, built from the rows; null for a sentence without one.
const std::array<Handler, kSentenceCount> kHandlers = [] {
  std::array<Handler, kSentenceCount> t{};
  for (const HandlerRow& row : kHandlerRows) t[static_cast<size_t>(row.sentence)] = row.handler;
  return t;
}();

}  // namespace

uint32_t DispatchSentence(const SentenceContext& ctx) {
  const Handler handler = kHandlers[static_cast<size_t>(SentenceOfTableNumber(ctx.number))];
  if (handler) return handler(ctx);
  if (ctx.number > 0 && ctx.number < 100) ++UnhandledSentenceCounts[ctx.number];
  return 0;
}

}  // namespace kovren
