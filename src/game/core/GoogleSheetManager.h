#pragma once
// Refreshes the catalogue rows in place from the spreadsheet export (tab-separated text). No game
// screen starts it: a maintainer runs it (RefreshCatalogue below) and commits the saved asset, so
// players only ever see rows that someone has reviewed.

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class FishData;

namespace engine {
class Engine;
}

class GoogleSheetManager : public engine::Cloneable<GoogleSheetManager> {
public:
    /// The catalogue asset updated in place (scene-set). While null, Load and SetFishInfo log an
    /// error and change nothing.
    FishData* FishInfo = nullptr;
    /// Address of the tab-separated export. Left empty, Awake takes the setting "catalogue.url".
    /// Must be an https:// address; plain http:// is accepted only for this machine (127.0.0.1,
    /// localhost, [::1]), where development servers run.
    std::string URL;

    /// Rows that the last SetFishInfo applied (0 before the first call).
    int LastAppliedRows = 0;
    /// The last SetFishInfo applied every data row it was given and stopped at no error (a text
    /// with no data rows counts as such). False before the first call.
    bool LastAllApplied = false;
    /// A Load is waiting for its download.
    bool IsLoading = false;
    /// Number of Loads that have finished, either way; a caller waits for it to change.
    int LoadsFinished = 0;
    /// The last finished Load downloaded its text and SetFishInfo stopped at no error.
    bool LastLoadSucceeded = false;
    /// A Load has finished (either way) and none is waiting now.
    bool LoadFinished() const { return LoadsFinished > 0 && !IsLoading; }

    /// Timed routine: GETs URL (no headers, no body), waits for the answer and passes the body to
    /// SetFishInfo; the body is logged when every row applied. A failed download (network error or
    /// HTTP status >= 400) changes nothing: one error line with the status, SetFishInfo not called.
    /// A Load started while another waits is refused with a warning.
    engine::Routine Load();

    /// Applies tab-separated text to the catalogue rows in place. Rows are split at LF only (a CR
    /// of CR LF ends is white space of the last column); row 0 is the header and is ignored; row r
    /// updates entry r - 1, which must exist. A row's seven values are all parsed before its entry
    /// changes. The first row that cannot be applied (missing entry, fewer than seven columns, a
    /// number that does not parse, a level outside 1..6 or other than the one species r - 1 holds, a
    /// species number other than r - 1, a negative price) stops the call with one error line; the
    /// rows before it stay applied. One line end after the last row ends the text, not a row.
    void SetFishInfo(const std::string& tsv);

    const char* TypeName() const override { return "GoogleSheetManager"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDisable() override;
};

/// The maintainer's `--refresh-catalogue [URL]`: loads the asset at `assetPath` into `data` when it
/// is empty, downloads `url` (empty: the setting "catalogue.url") through a GoogleSheetManager on the
/// engine's scene (a new scene when it has none), running frames until the answer arrives or
/// `timeoutSeconds` of real time pass, and saves the asset back when all 45 rows were refreshed.
/// Returns 0 when saved, 1 otherwise (the reason is in the engine's log; the file is then untouched).
int RefreshCatalogue(engine::Engine& engine, FishData& data, const std::string& url,
                     const std::string& assetPath, double timeoutSeconds = 60.0);
