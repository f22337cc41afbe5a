# The game screen: the playing field's events drive the hint strip and the
# win, lose and pause panels. The field's end events are answered once per
# round ($game_over), whatever the field raises afterwards.

def game_load
  screen_loaded("game")
  $game_over = false
  $game_paused = false
  $game_ticks = 0
  $game_hints = []
  $game_hint = nil
  level = context_get("level_id").to_i
  level = [seluser_get_option("max_level").to_i, 29].min + 1 if level < 1
  context_set("level_id", level.to_s)
  context_set("level_name", localize("level.#{level}.name"))
  music_play("data/music/#{game_theme(level)}.ogg")
end

def game_level
  context_get("level_id").to_i
end

def game_theme(level)
  %w[reef kelp trench][[(level - 1) / 10, 2].min]
end

def game_first_frame
  log("level_id #{game_level}")
end

# Each tutorial hint shows once for a player: the keys shown are kept in
# the player's options ("hints_seen"), so a hint seen once never comes back,
# also after a restart. Hints raised while another one shows wait their
# turn; one goes after a few seconds of play or at a click.
def game_hint(key)
  return if seluser_get_option("hints") == "0"
  return if game_hints_seen.include?(key) || $game_hints.include?(key)
  $game_hints << key
  game_hint_next
end

def game_hints_seen
  seluser_get_option("hints_seen").split(",")
end

# The play clock, which stands still while the level is paused.
def game_hint_clock
  context_get("game_time").to_i
end

def game_hint_next
  return if $game_hint || $game_over || $game_paused
  strip = RootWindow.get_child("hint")
  line = RootWindow.get_child("hint/text")
  return if strip.nil? || line.nil?
  key = $game_hints.shift
  return if key.nil?
  $game_hint = key
  $game_hint_until = game_hint_clock + 5000
  seluser_set_option("hints_seen", (game_hints_seen + [key]).join(","))
  line.set("text", localize(key))
  window_show("hint")
  strip.set_state("faded", 0)
  strip.set_state("default", 250)
  log("hint #{key}")
end

# The strip's own update, while it shows.
def game_hint_tick
  game_hint_close if $game_hint && game_hint_clock >= $game_hint_until
end

def game_hint_close
  window_hide("hint")
  $game_hint = nil
  game_hint_next
end

def game_panel_show(name)
  panel = RootWindow.get_child(name)
  return if panel.nil?
  stop_mouse_effect
  game_hint_close
  window_show(name)
  panel.set_state("shown", 400)
end

def game_panel_hide(name)
  panel = RootWindow.get_child(name)
  panel.set_state("default", 300) unless panel.nil?
end

def game_powerups_tutorial
  ready = PowerupDefinition.names.select { |kind| (PowerupSet.filling(kind) || 0) >= 1.0 }
  log("powerups #{PowerupSet.dump} ready #{ready.size}")
  game_hint("tut.powerups")
end

# The button raises this only for a charged power-up, which it then shows
# armed until the board uses it or a second press puts it back.
def game_powerup(kind)
  sound_play("click.ogg")
  PowerupSet.select(kind)
  log("powerup #{kind}")
end

def game_powerup_put_back(kind)
  sound_play("click.ogg")
  log("powerup #{kind} put back")
end

# Raised every frame while time is short: a tick and a blink about twice a
# second, one hint.
def game_timeout
  $game_ticks += 1
  return unless $game_ticks % 30 == 1
  sound_play("tick.ogg")
  bar = RootWindow.get_child("timebar")
  bar.set_state($game_ticks % 60 == 1 ? "flash" : "default", 200) unless bar.nil?
  game_hint("tut.timeout") if $game_ticks == 1
end

# The level is over: no pause from here on, and a pause that was open
# (a sweep that ended during it won the level) closes, its cover with it.
def game_win
  return if $game_over
  $game_over = true
  game_resume_click
  log("on_win #{context_get('game_score')} #{context_get('total_tokens_count')}")
  sound_play("win.ogg")
  game_win_panel
  game_panel_show("win")
end

# What the win earned, from the values the end of the level published, and
# what comes next.
def game_win_panel
  last = game_last_win?
  game_panel_text("win/title", localize(last ? "game.win.last.title" : "game.win.title"))
  game_panel_text("win/body", localize(last ? "game.win.last.text" : "game.win.text"))
  game_panel_text("win/body2", localize(last ? "game.win.last.text2" : "game.win.text2"))
  game_panel_text("win/score", context_get("game_score"))
  game_panel_text("win/time", game_clock_text(game_play_seconds))
  tokens = context_get("collected_tokens_count").to_i
  replay = context_get("custom_play") == "1"
  game_panel_text("win/tokens", replay ? tokens.to_s : "+#{tokens}")
  game_panel_text("win/note", replay && tokens > 0 ? localize("game.win.replay_tokens") : "")
end

def game_panel_text(path, text)
  line = RootWindow.get_child(path)
  line.set("text", text) unless line.nil?
end

# "play_time" comes as hours, minutes and seconds ("00:01:05").
def game_play_seconds
  context_get("play_time").split(":").inject(0) { |total, part| total * 60 + part.to_i }
end

# A clock as the panels show it: "1:05", or "1:02:07" past an hour.
def game_clock_text(seconds)
  hours, rest = seconds.divmod(3600)
  minutes, seconds = rest.divmod(60)
  hours > 0 ? format("%d:%02d:%02d", hours, minutes, seconds) : format("%d:%02d", minutes, seconds)
end

def game_win_continue
  call_functor("game_stop_effect")
end

# The episode's three pictures in turn, so that consecutive levels never
# give the same one.
def game_picture(level)
  episode = [(level - 1) / 10, 2].min + 1
  part = (level - 1) % 3 + 1
  "data/gfx/backgrounds/walps/e#{episode}_#{part}.jpg"
end

# The story's last level won (a replay of it is a level like the others).
def game_last_win?
  game_level >= 30 && context_get("custom_play") != "1"
end

# The last picture follows the story's last level won, and every later win
# of that level until it is solved: the finish is stored before it, so a
# kill, Escape or Skip in it (or a finish stored before it had a place in
# the gallery) must not take it away for good.
def game_last_picture_due?
  return false if game_level < 30
  return true if game_last_win?
  seluser_get_option("finished").to_i > 0 && !seluser_get_option("gallery").split(",").include?("reef")
end

def game_after_win
  level = game_level
  return game_after_last_level if game_last_picture_due?
  context_set("jigsaw_image", game_picture(level))
  context_set("jigsaw_finale", "0")
  call_functor("preload_jigsaw")
end

# The end of the story: the jigsaw's own picture (no name), the whole reef,
# which no other level shows, then the credits as the game's last page.
def game_after_last_level
  context_set("jigsaw_image", "")
  context_set("jigsaw_finale", "1")
  call_functor("preload_jigsaw")
end

# As a win, a loss closes a pause that was open.
def game_lose
  return if $game_over
  $game_over = true
  game_resume_click
  log("on_lose #{context_get('game_score')}")
  sound_play("lose.ogg")
  game_panel_text("lose/score", context_get("game_score"))
  game_panel_text("lose/time", game_clock_text(context_get("game_time").to_i / 1000))
  game_lose_tokens
  game_panel_show("lose")
end

# Tokens picked up in a lost try are not kept: the lose panel says so.
def game_lose_tokens
  line = RootWindow.get_child("lose/tokens")
  return if line.nil?
  lost = context_get("collected_tokens_count").to_i
  line.set("text", lost > 0 ? localize("game.lose.tokens") : "")
end

def game_retry
  game_panel_hide("lose")
  $game_over = false
  $game_ticks = 0
  call_functor("game_reset")
  game_hint_next
end

# The lose panel's way out goes back where the level was started: the
# replay of won levels, or the story path.
def game_to_map
  call_functor(context_get("level_from") == "custom" ? "preload_custom" : "preload_map")
end

def game_to_main
  call_functor("preload_main")
end

# The pause button resumes while the game is paused.
def game_pause_click
  return if $game_over || $game_paused
  $game_paused = true
  call_functor("game_pause")
  # The field goes under a cover while its clock stands, so that nobody
  # plans the next moves in the pause and no click reaches it. It stays up
  # beneath: its falling balls land and the emitters fill as always.
  window_show("cover")
  game_panel_show("pause")
  window_set_handler_code("pausebtn", "on_click", "game_resume_click")
end

def game_resume_click
  return unless $game_paused
  $game_paused = false
  window_hide("cover")
  game_panel_hide("pause")
  call_functor("game_resume")
  window_set_handler_code("pausebtn", "on_click", "game_pause_click")
  game_hint_next
end

def game_escape
  if $game_paused then game_resume_click else game_pause_click end
end

# Losing the focus holds the board; the player's own pause stays.
def game_deactivate
  call_functor("game_pause") unless $game_paused || $game_over
end

def game_activate
  call_functor("game_resume") unless $game_paused || $game_over
end
