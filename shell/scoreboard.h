// The online score board: the chooser screen, the list viewer and the name
// entry with submission.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/http.h"
#include "shell/button.h"
#include "shell/screen_base.h"

class GameOver;

namespace scoreboard {
constexpr const char* kListPath = "/assets/nuvo_scores/sendData.php";
constexpr const char* kSubmitPath = "/assets/nuvo_scores/receiveData.php";
constexpr double kTimeOutMs = 15000;
constexpr int kMaxRows = 25;
constexpr double kRowStep = 18;
// First row of each list inside Table: last day, last 7 days, last 30 days.
constexpr std::array<plat::Point, 3> kFirstRow{{{72, 182}, {382, 185}, {692, 182}}};
constexpr std::array<int, 3> kDays{1, 7, 30};

// "parallel" is board 102, anything else 101.
int levelModeOf(const std::string& board);
std::string boardTitle(int levelMode);
}  // namespace scoreboard

class Loading : public plat::Sprite {
  public:
    Loading();
};

class PlayerResult : public plat::Sprite {
  public:
    PlayerResult(int rank, const std::string& name, const std::string& score);
    plat::TextField* rank_t = nullptr;
    plat::TextField* name_t = nullptr;
    plat::TextField* score_t = nullptr;
};

class Table : public plat::Sprite {
  public:
    Table();
    plat::TextField* level_t = nullptr;
    Button* returnButton = nullptr;
    std::array<std::vector<PlayerResult*>, 3> rows;  // children, by list
    void addRow(int list, const std::string& name, const std::string& score);
};

class Sorry : public plat::Sprite {
  public:
    Sorry();
    Button* returnButton = nullptr;
};

class EnterName : public plat::Sprite {
  public:
    EnterName();
    plat::TextField* input = nullptr;
    Button* submit = nullptr;
    Button* cancel = nullptr;
};

// What the viewer and the submission panel share: waiting for the first list,
// the chain of three list requests, the table and the time-out.
class ScoreBoardPanel : public plat::Sprite {
  public:
    explicit ScoreBoardPanel(const std::string& board);
    int levelMode;

    Loading* loading = nullptr;
    Table* table = nullptr;
    Sorry* sorry = nullptr;
    plat::Timer* timer = nullptr;

    void getScoreData1();
    void getScoreData2();
    void getScoreData3();

  protected:
    // Shows Loading and starts the time-out.
    void startWaiting();
    // Leaves the panel through its owner.
    virtual void close() = 0;
    std::string url(const std::string& path, const std::string& query) const;
    bool started_ = false;

  private:
    void request(int list);
    void listArrived(int list, plat::HttpResult reply);
    bool fillList(int list, const std::string& body);
    void timeOut();
    void showTable();
};

class ChooseHighScores;

class GetHighScore : public ScoreBoardPanel {
  public:
    GetHighScore(ChooseHighScores* owner, const std::string& board);
    void onAddedToStage() override;

  protected:
    void close() override;

  private:
    ChooseHighScores* owner_;
};

class HighScore : public ScoreBoardPanel {
  public:
    // Sends `score`, the salary of the run just ended. With no owner the
    // panel removes itself when it closes.
    HighScore(GameOver* owner, const std::string& board, int score);
    void onAddedToStage() override;
    EnterName* enterName = nullptr;
    void submitScoreHandler();

  protected:
    void close() override;

  private:
    void detachNameHandlers();
    GameOver* owner_;
    int score_;
    int keyListener_ = 0;
    bool sent_ = false;
};

class ChooseHighScores : public Screen {
  public:
    ChooseHighScores();
    void removeGetHighScore();

    Button* chooseCrossingRunwayHighScoreBoard = nullptr;
    Button* chooseParallelRunwayHighScoreBoard = nullptr;
    Button* backToMainMenu = nullptr;
    GetHighScore* panel = nullptr;  // the open viewer

  protected:
    void build() override;

  private:
    void open(const std::string& board);
};

// Opens a HighScore submission panel for "crossing" or "parallel" on `owner`;
// the panel calls owner->removeHighScore() when it closes.
plat::DisplayObject* openHighScore(GameOver* owner, const std::string& board);
