wv_bench(audio_frame DEPS wv_audio wv_core)
