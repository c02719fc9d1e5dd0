#include "sensors/SentenceDispatch.h"

#include "sensors/AisSentences.h"
#include "sensors/AlertSentences.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/BearingStreamerSentences.h"
#include "sensors/NavtexSentences.h"
#include "sensors/OwnShipSentences.h"
#include "sensors/RadarSentences.h"
#include "sensors/RouteSentences.h"

namespace kovren {

uint32_t DispatchSentence(const SentenceContext& ctx) {
  switch (ctx.number) {
    // Own-ship sensors.
    case 1: return HandleGga(ctx);
    case 2: return HandleGll(ctx);
    case 3: return HandleVtg(ctx);
    case 4: return HandleRmc(ctx);
    case 6: return HandleHdt(ctx);
    case 7: return HandleGns(ctx);
    case 8: return HandleDpt(ctx);
    case 9: return HandleDbt(ctx);
    case 10: return HandleMtw(ctx);
    // OSD carries the own ship's data and a radar's own-ship data, in
    // this order.
    case 12: {
      const uint32_t own = HandleOsdOwnShip(ctx);
      return own | HandleOsdRadar(ctx);
    }
    case 13: return HandleVhw(ctx);
    case 14: return HandleZda(ctx);
    case 15: return HandleMwv(ctx);
    case 16: return HandleRot(ctx);
    case 19: return HandleVbw(ctx);
    case 24: return HandleDtm(ctx);
    case 25: return HandleRsa(ctx);
    case 27: return HandleThs(ctx);
    case 30: return HandleVdr(ctx);
    case 91: return HandlePkvrc(ctx);

    // Alert sentences.
    case 29: return HandleAck(ctx);
    case 31: return HandleAlf(ctx);
    case 32: return HandleAcn(ctx);
    case 33: return HandleHbt(ctx);
    case 34: return HandleAlc(ctx);
    case 35: return HandleArc(ctx);
    case 38: return HandleNsr(ctx);

    // Autopilot status (recognised on the Trackcontrol entry's channel only).
    case 88: return HandlePessd(ctx);
    case 89: return HandlePrtnt(ctx);
    case 96: return HandlePanzr(ctx);
    case 97: return HandleIicts(ctx);
    case 98: return HandlePadrt(ctx);
    case 99: return HandlePanzs(ctx);

    // Targets, AIS, NAVTEX and routes.
    case 5: return HandleTtm(ctx);
    case 11: return HandleRsd(ctx);
    case 17: return HandleWpl(ctx);
    case 18: return HandleRte(ctx);
    case 20: return HandleAisAlr(ctx);
    case 21: return HandleAbk(ctx);
    case 22: return HandleVdm(ctx);
    case 23: return HandleVdo(ctx);
    case 28: return HandleNrx(ctx);
    case 36: return HandleTtd(ctx);
    case 37: return HandleTlb(ctx);
    case 39: return HandleNrm(ctx);

    // Bearings, streamers and user data.
    case 26: return HandleBrg(ctx);
    case 87: return HandlePrho(ctx);
    case 90: return HandleUserData(ctx);
    case 92: return HandlePolop(ctx);
    case 93: return HandlePobln(ctx);
    case 94: return HandlePrtns(ctx);
    case 95: return HandleOrca(ctx);

    default:
      if (ctx.number > 0 && ctx.number < 100) ++UnhandledSentenceCounts[ctx.number];
      return 0;
  }
}

}  // namespace kovren
