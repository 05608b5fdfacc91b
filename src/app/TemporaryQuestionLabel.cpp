// TEMPORARY stand-in for the HUD's question text (see the header).
#include "app/TemporaryQuestionLabel.h"

#include "data/DataManager.h"
#include "data/JsonAsset.h"
#include "levelflow/LevelBus.h"

// Loads a table of questions in Awake, then on each LevelContent event puts the text that matches
// the current stage's name on the label. It listens only while enabled, and Off has to bind the
// same object and method as On.
PW_REGISTER_COMPONENT(TemporaryQuestionLabel);

void TemporaryQuestionLabel::Awake() {
    LoadJsonAsset(questionsFile, table_);
}

void TemporaryQuestionLabel::OnEnable() {
    LevelBus::On(EventID::LevelContent,
                 EventHandler::Bind(this, &TemporaryQuestionLabel::LevelContentHandler));
}

void TemporaryQuestionLabel::OnDisable() {
    LevelBus::Off(EventID::LevelContent,
                  EventHandler::Bind(this, &TemporaryQuestionLabel::LevelContentHandler));
}

void TemporaryQuestionLabel::LevelContentHandler(const EventParam& /*payload*/) {
    engine::Text* text = label.get();
    if (!text) return;
    const StageData* stage = DataManager::CurrentStage();
    // With no current stage or no matching entry the text becomes empty, which clears the previous
    // level's question.
    text->SetText(stage ? QuestionFor(stage->name) : std::string());
}

std::string TemporaryQuestionLabel::QuestionFor(const std::string& stage) const {
    // The first match wins if a stage is listed twice.
    for (const QuestionEntry& q : table_.questions)
        if (q.stage == stage) return q.text;
    return {};
}
