#include "sensors/SentenceDispatch.h"

#include "sensors/AlertSentences.h"
#include "sensors/AutopilotSentences.h"
#include "sensors/OwnShipSentences.h"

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
    // OSD carries the own ship's data (handled here) and a radar's own-ship
    // data for the target input, whose handler follows this one.
    case 12: return HandleOsdOwnShip(ctx);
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

    // Not handled yet, each by the input part it belongs to:
    //   targets, AIS, NAVTEX and routes: 5 TTM, 11 RSD, 17 WPL, 18 RTE, 20 ALR,
    //     21 ABK, 22 VDM, 23 VDO, 28 NRX, 36 TTD, 37 TLB, 39 NRM;
    //   bearings, streamers and user data: 26 BRG, 87 $PRHO, 90 $PKVRP/$PKVRS,
    //     92 $POLOP, 93 $POBLN, 94 $PRTNS, 95 $DNCN/$DNPS/$DNPE;
    default:
      if (ctx.number > 0 && ctx.number < 100) ++UnhandledSentenceCounts[ctx.number];
      return 0;
  }
}

}  // namespace kovren
