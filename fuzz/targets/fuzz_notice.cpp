// The update server's notice and message files.
#include "FuzzSupport.h"
#include "app/UpdateNotice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Init();
    const std::string text(fuzz::View(data, size));
    const std::vector<std::string> lines = SplitNoticeLines(text);
    // Each split is read twice, once for each value of the wanted flag, and its third line is also
    // split as a promotion link.
    for (bool wanted : {false, true}) {
        TUpdateNotice n = ReadUpdateNotice(lines, wanted);
        fuzz::Use(n.Line2 + n.Line3);
        fuzz::Use(std::to_string(static_cast<int>(NoticeActionOf(n.Action))));
        std::string caption, target;
        SplitPromotionLink(n.Line3, caption, target);
        fuzz::Use(caption + target);
    }
    // The message reader takes the whole text unsplit.
    TMessageNotice m = ReadMessageNotice(text);
    fuzz::Use(m.Caption + m.Text);
    return 0;
}
