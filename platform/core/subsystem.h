#pragma once
// Subsystem: a service the runtime calls at fixed points of every frame
// (input, physics, audio, the saved store, the renderer).

namespace ape {

struct SceneInfo;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // (1) Start of the frame: deliver input events.
  virtual void beginFrame() {}
  // (2) Once per fixed step, after every FixedUpdate: step the simulation, then report
  // its events to the game.
  virtual void fixedStep(float /*dt*/) {}
  // (2b) After the frame's fixed steps, before Update: `fraction` is how far the game clock
  // has run past the last step, in steps (0 up to 1). Drawn poses blend with it.
  virtual void fixedStepsDone(float /*fraction*/) {}
  // (3..6) After LateUpdate: follow-up work of the frame (audio mixing, camera-bound state).
  virtual void lateFrame() {}
  // (7) End of the frame, after pending destroys and any scene load: commit saved data.
  virtual void endFrame() {}
  // (8) Draw the frame.
  virtual void render() {}
  // A scene's builder has run and its objects are awake.
  virtual void sceneLoaded(const SceneInfo& /*scene*/) {}
  // The loop ends, after every OnApplicationQuit.
  virtual void quit() {}

  // Seconds spent in this subsystem's frame calls so far; the runtime adds them up, frame
  // statistics read them.
  double busySeconds = 0;
};

}  // namespace ape
